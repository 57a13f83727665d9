// A host session as data: everything a host may choose when it loads the
// flash effect, creates an instance and renders through it, decoded from
// arbitrary bytes. The fuzzer, the corpus replay and the failure sweep all
// run sessions of this one shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"
#include "tools/testhost/Frame.h"

namespace fuzz {

// What a clip's frame holds before the plug-in sees it.
enum class Content : uint8_t { Pattern, Filled, PatternWithSpecials };

struct ClipPlan {
    bool hasFrame = true;                  // false: fetching its image fails
    OfxRectI bounds{0, 0, 8, 8};
    testhost::ImageFormat format;
    testhost::FrameLayout layout;
    bool cropToRegion = false;             // images cut to the asked region
    int connected = 1;                     // -1: the property is not set
    bool hasRegion = true;                 // "OfxImageEffectPropRegionOfDefinition" set
    OfxRectD region{0, 0, 8, 8};
    Content content = Content::Pattern;
    uint8_t fill = 0;                      // the byte of Content::Filled
    std::vector<uint32_t> specials;        // PatternWithSpecials: (position << 4 | value index)
};

// A suite function answering `status` on its `call`-th use (counted from 1),
// and on `count` - 1 more after it; a count of 0 means every later call.
struct Injection {
    std::string function;
    std::string property;  // property-suite functions only; empty: any property
    unsigned call = 1;
    unsigned count = 1;
    OfxStatus status = kOfxStatFailed;
};

enum class ActionKind : uint8_t {
    SetParam,          // the host's value of a parameter
    SetAbort,          // what the image-effect suite's abort answers from now on
    IsIdentity,
    RegionOfDefinition,
    RegionsOfInterest,
    ClipPreferences,
    BeginSequence,
    EndSequence,
    InstanceChanged,
    PurgeCaches,
    SetDepth,          // both clips' frames anew at another depth, as when the project changes
    Render,
};

struct Action {
    ActionKind kind = ActionKind::Render;
    double time = 0;
    OfxRectI window{0, 0, 8, 8};     // render window
    OfxRectD region{0, 0, 8, 8};     // the region of interest asked for
    double scaleX = 1, scaleY = 1;
    int param = 0;                   // SetParam / InstanceChanged: which of the four; SetDepth: 8, 16 or 32 bits
    double value = 0;                // SetParam
    int abort = 0;                   // SetAbort
};

struct Session {
    int ceiling = 4;                 // 0 portable, 1 SSE2, 2 SSSE3, 3 SSE4.1, 4 none
    std::string context = "OfxImageEffectContextFilter";
    unsigned cpus = 2;               // what multiThreadNumCPUs reports
    bool callerRunsIndexZero = false;
    unsigned progressReplyNoFrom = 0;
    bool multipleClipDepths = false;
    bool hasHostName = true;
    std::string hostName = "Strobix fuzz host";  // "OfxPropName": some hosts get workarounds by it
    std::vector<std::string> withheldSuites;  // with version -1: every version
    ClipPlan source, output;
    std::vector<std::pair<int, double>> paramsBeforeCreate;
    std::vector<Injection> injections;
    std::vector<Action> actions;
};

// Bytes per channel of a depth text: 2 for Short and Half, 4 for Float, else 1.
int channelBytes(const std::string& depth);

// Never fails: missing bytes read as zeros, so every input is some session.
Session decodeSession(const uint8_t* data, size_t size);

// A readable account of a session, for reports of a finding.
std::string describeSession(const Session& session);

}  // namespace fuzz
