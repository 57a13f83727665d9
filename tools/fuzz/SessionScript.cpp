/*
 * Decodes fuzzer input into a Session and prints a Session as text. A Reader consumes bytes
 * strictly in order and yields zero past the end, so any input, even an empty one, decodes to a
 * complete Session. Each field is drawn mostly from a small table of edge values and sometimes
 * from raw bytes. decodeSession reads host settings, the Source and Output plans, pre-create
 * parameter values, failure injections and then actions, and that read order is the input format:
 * moving a read changes what every saved input decodes to. describeSession prints the decoded
 * fields so a failing session can be read back.
 */
#include "tools/fuzz/SessionScript.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "host/ofx/OfxNames.h"
#include "tools/testhost/Failures.h"

namespace fuzz {
namespace {

// Reads the input front to back; past its end every read is zero.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word() { return uint16_t(byte() | byte() << 8); }
    uint32_t u32() { return uint32_t(word()) | uint32_t(word()) << 16; }
    uint64_t u64() { return uint64_t(u32()) | uint64_t(u32()) << 32; }
    // True when the byte is a multiple of outOf; past the input's end the byte is 0, so every
    // chance is true there (for example, a clip read from exhausted input has no frame).
    bool chance(unsigned outOf) { return byte() % outOf == 0; }
    // Picks table[byte % N]; past the end this is always the first entry, which is why the
    // weighted tables below put their common value first.
    template <class T, size_t N> const T& pick(const T (&table)[N]) { return table[byte() % N]; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values that sit on the effect's edges, or outside what any range expects.
const double kNumbers[] = {0,    1,     2,   3,    5,     0.5,    -1,       -0.0,  100,   101,    1.99,
                           4.99, 1e-7,  0.999999, 1e9, -1e9, 67108864.0, 9007199254740992.0, 3.5e38,
                           1e300, 1e-310, kNaN, kInf, -kInf, 50, 25, 7, 11, -2.5, 0.25};

// Bytes below 0xE0 index the table; the rest spend eight more bytes as raw bits, so any double,
// including any NaN payload or subnormal, can appear.
double number(Reader& in) {
    const uint8_t b = in.byte();
    if (b < 0xE0) return kNumbers[b % (sizeof kNumbers / sizeof kNumbers[0])];
    const uint64_t bits = in.u64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Frame times around the effect's first flashes, and times no timeline has.
// Times past 2^26 frames make the flash walk run to its end (tens of
// milliseconds, far more instrumented), so they come rarely.
const double kTimes[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 1.5, 1.99, 4.99, -1, -0.5, 100, 1000, 12345.5,
                         kNaN, kInf, -kInf, -0.0, 1e300, 3.5e38, 1e-310};

// Bytes from 0xF8 up fall through to number, so rarer times come from its table or raw bits.
double frameTime(Reader& in) {
    const uint8_t b = in.byte();
    return b < 0xF8 ? kTimes[b % (sizeof kTimes / sizeof kTimes[0])] : number(in);
}

const int kCoordinates[] = {0,  1,   -1,    2,     3,     7,      8,      16,      17,      31,
                            32, 33,  63,    64,    -3,    -8,     1000,   -1000,   1 << 20, -(1 << 20),
                            INT_MAX, INT_MIN, INT_MAX - 5, INT_MIN + 5, 2000000000, -2000000000};

// Bytes from 0xF0 up take four more bytes as a raw int, reaching any coordinate.
int coordinate(Reader& in) {
    const uint8_t b = in.byte();
    if (b < 0xF0) return kCoordinates[b % (sizeof kCoordinates / sizeof kCoordinates[0])];
    return static_cast<int>(in.u32());
}

// Small, so a session stays fast; a fifth of them are nearly empty.
int extent(Reader& in, int most) {
    const uint8_t b = in.byte();
    return b < 0x33 ? b % 3 : b % (most + 1);
}

OfxRectI frameBounds(Reader& in) {
    const int w = extent(in, 48), h = extent(in, 32);
    // Read as 64-bit so that x + w cannot overflow: x = INT_MAX with w = 10 becomes INT_MAX - 10,
    // making x2 exactly INT_MAX.
    int64_t x = coordinate(in), y = coordinate(in);
    // Whole frames fit the int coordinates a host uses.
    if (x + w > INT_MAX) x = INT_MAX - w;
    if (y + h > INT_MAX) y = INT_MAX - h;
    return {int(x), int(y), int(x + w), int(y + h)};
}

OfxRectD toRectD(const OfxRectI& r) { return {double(r.x1), double(r.y1), double(r.x2), double(r.y2)}; }

OfxRectD numberRect(Reader& in) {
    OfxRectD r;
    r.x1 = number(in);
    r.y1 = number(in);
    r.x2 = number(in);
    r.y2 = number(in);
    return r;
}

// Mostly the frame's own bounds, sometimes more (the image smaller than the
// clip), sometimes anything at all.
OfxRectD clipRegion(Reader& in, const OfxRectI& bounds) {
    // One in eight gives arbitrary numbers, two in eight grow the bounds by 1 to 24 on every side,
    // and the rest give the bounds unchanged.
    switch (in.byte() % 8) {
        case 0: return numberRect(in);
        case 1:
        case 2: {
            const int grow = 1 + in.byte() % 24;
            return {double(bounds.x1) - grow, double(bounds.y1) - grow, double(bounds.x2) + grow,
                    double(bounds.y2) + grow};
        }
        default: return toRectD(bounds);
    }
}

// Repeated entries weight the picks: byte, short and float each come 3 times in 12, while half,
// none and the unknown name come once each.
const char* const kDepths[] = {kOfxBitDepthByte,  kOfxBitDepthByte,  kOfxBitDepthByte,  kOfxBitDepthShort,
                               kOfxBitDepthShort, kOfxBitDepthShort, kOfxBitDepthFloat, kOfxBitDepthFloat,
                               kOfxBitDepthFloat, kOfxBitDepthHalf,  kOfxBitDepthNone,  "OfxBitDepthBogus"};
const char* const kComponents[] = {kOfxImageComponentRGBA, kOfxImageComponentRGBA, kOfxImageComponentRGBA,
                                   kOfxImageComponentRGBA, kOfxImageComponentRGBA, kOfxImageComponentRGB,
                                   kOfxImageComponentAlpha, kOfxImageComponentNone};
const char* const kPremultiplications[] = {kOfxImageAlphaPremultiplied, kOfxImageAlphaUnPremultiplied,
                                           kOfxImageOpaque, ""};

testhost::ImageFormat format(Reader& in) {
    testhost::ImageFormat f;
    f.depth = in.pick(kDepths);
    f.components = in.pick(kComponents);
    f.premultiplication = in.pick(kPremultiplications);
    return f;
}

// Hosts align pixels for their channel type; rows may be padded and run either way.
testhost::FrameLayout layout(Reader& in, const testhost::ImageFormat& f) {
    testhost::FrameLayout l;
    const uint8_t b = in.byte();
    l.topDown = b & 1;
    l.noData = (b >> 1) % 32 == 0;
    const size_t unit = size_t(channelBytes(f.depth));
    // Whole channels only, kept under 64 bytes: with float (4 bytes), a byte of 13 gives 52 and a
    // byte of 16 gives 0; padding is 0 to 8 channels.
    l.misalign = (in.byte() % 16) * unit % 64;
    l.padding = (in.byte() % 9) * unit;
    return l;
}

// When sameAs is given (the Output), the clip shares that format unless chance(8) draws a new one,
// so mismatched depths stay possible but uncommon.
ClipPlan clip(Reader& in, const testhost::ImageFormat* sameAs) {
    ClipPlan c;
    c.hasFrame = !in.chance(24);
    c.bounds = frameBounds(in);
    c.format = sameAs && !in.chance(8) ? *sameAs : format(in);
    c.layout = layout(in, c.format);
    c.cropToRegion = in.chance(3);
    const uint8_t connection = in.byte();
    // Low nibble 0 gives 0, 1 gives -1, and anything else gives 1.
    c.connected = connection % 16 == 0 ? 0 : connection % 16 == 1 ? -1 : 1;
    c.hasRegion = !in.chance(32);
    c.region = clipRegion(in, c.bounds);
    c.content = static_cast<Content>(in.byte() % 3);
    c.fill = in.byte();
    if (c.content == Content::PatternWithSpecials)
        for (int n = in.byte() % 8; n > 0; --n) c.specials.push_back(uint32_t(in.word()) << 4 | in.byte() % 8);
    return c;
}

const char* const kContexts[] = {kOfxImageEffectContextFilter, kOfxImageEffectContextFilter,
                                  kOfxImageEffectContextFilter, kOfxImageEffectContextFilter,
                                  kOfxImageEffectContextGeneral, kOfxImageEffectContextGeneral,
                                  "OfxImageEffectContextGenerator", "OfxImageEffectContextTransition"};

const char* const kOptionalSuites[] = {kOfxMessageSuite, kOfxProgressSuite, kOfxMultiThreadSuite,
                                       kOfxMemorySuite,  kOfxParameterSuite, kOfxImageEffectSuite,
                                       kOfxPropertySuite, kOfxInteractSuite};

const OfxStatus kStatuses[] = {kOfxStatFailed, kOfxStatErrFatal,   kOfxStatErrUnknown, kOfxStatErrMissingHostFeature,
                               kOfxStatErrUnsupported, kOfxStatErrMemory, kOfxStatErrBadHandle,
                               kOfxStatErrBadIndex, kOfxStatErrValue, kOfxStatReplyNo, kOfxStatReplyDefault,
                               kOfxStatErrFormat};

// The properties the plug-in reads, so a rule can single one out.
const char* const kProperties[] = {kOfxPropTime, kOfxImageEffectPropRenderWindow, kOfxImageEffectPropRenderScale,
                                   kOfxImagePropData, kOfxImagePropBounds, kOfxImagePropRowBytes,
                                   kOfxImageEffectPropPixelDepth, kOfxImageEffectPropComponents,
                                   kOfxImageEffectPropPreMultiplication, kOfxImageClipPropConnected,
                                   kOfxImageEffectPropContext, kOfxPropName,
                                   kOfxImageEffectPropRegionOfInterest};

// The function list is built once and shared by every call; only property functions may be
// narrowed to one property, and only when chance(3) draws it.
Injection injection(Reader& in) {
    static const std::vector<std::string> functions = testhost::Failures::functions();
    Injection j;
    j.function = functions[in.word() % functions.size()];
    if (testhost::Failures::isPropertyFunction(j.function) && in.chance(3)) j.property = in.pick(kProperties);
    const uint8_t when = in.byte();
    // Bytes below 0xC0 make the failure start at calls 1 to 16; the rest spend a word to reach
    // calls up to 2048.
    j.call = 1 + (when < 0xC0 ? when % 16 : in.word() % 2048);
    j.count = in.byte() % 4;
    j.status = in.pick(kStatuses);
    return j;
}

OfxRectI window(Reader& in, const ClipPlan& output) {
    const OfxRectI& b = output.bounds;
    // One in six gives arbitrary coordinates, one in six an empty window, two in six a part of the
    // Output, and two in six its whole bounds.
    switch (in.byte() % 6) {
        case 0: return {coordinate(in), coordinate(in), coordinate(in), coordinate(in)};
        case 1: return {b.x1, b.y1, b.x1, b.y2};  // empty
        case 2:
        case 3: {  // a part of the output
            const int64_t w = int64_t(b.x2) - b.x1, h = int64_t(b.y2) - b.y1;
            if (w <= 0 || h <= 0) return b;
            const int64_t x1 = b.x1 + in.byte() % w, y1 = b.y1 + in.byte() % h;
            // x1 lands in [x1 of b, x2 of b) and x2 in (x1, x2 of b]; e.g. b = (0, 0, 10, 4) with
            // bytes 3, 1, 5, 0 gives (3, 1, 9, 2).
            const int64_t x2 = x1 + 1 + in.byte() % (b.x2 - x1), y2 = y1 + 1 + in.byte() % (b.y2 - y1);
            return {int(x1), int(y1), int(x2), int(y2)};
        }
        default: return b;
    }
}

Action action(Reader& in, const Session& s) {
    Action a;
    const uint8_t kind = in.byte() % 16;
    // Kinds 11 to 15 all become Render, so about five actions in sixteen render.
    a.kind = kind >= 11 ? ActionKind::Render : static_cast<ActionKind>(kind);
    // Every field is read whatever the kind, so changing one action's kind byte leaves the way
    // later bytes are split between fields unchanged.
    a.time = frameTime(in);
    a.window = window(in, s.output);
    a.region = in.chance(2) ? toRectD(a.window) : numberRect(in);
    // Without chance(6), the scale keeps Action's own defaults; with it, the y scale copies the x
    // scale half the time.
    if (in.chance(6)) {
        a.scaleX = number(in);
        a.scaleY = in.chance(2) ? a.scaleX : number(in);
    }
    a.param = in.byte() % 4;
    a.value = number(in);
    a.abort = in.chance(2) ? 0 : 1;
    return a;
}

}  // namespace

// Any depth other than short, half or float, including none and unknown names, counts as one byte.
int channelBytes(const std::string& depth) {
    if (depth == kOfxBitDepthShort || depth == kOfxBitDepthHalf) return 2;
    return depth == kOfxBitDepthFloat ? 4 : 1;
}

Session decodeSession(const uint8_t* data, size_t size) {
    Reader in(data, size);
    Session s;
    s.ceiling = in.byte() % 5;
    s.context = in.pick(kContexts);
    const uint8_t cpus = in.byte();
    // Mostly 0 to 4 CPUs; bytes from 0xE0 up reach 0 to 64.
    s.cpus = cpus < 0xE0 ? cpus % 5 : cpus % 65;
    s.callerRunsIndexZero = in.chance(2);
    // 0 means the host never replies "no" to progress; otherwise replies turn "no" from update 1
    // to 24.
    s.progressReplyNoFrom = in.chance(8) ? 1 + in.byte() % 24 : 0;
    s.multipleClipDepths = in.chance(2);
    // Text from the input, so the fuzzer finds the names the plug-in compares against.
    s.hasHostName = !in.chance(8);
    // hasHostName is read first, so a session may carry a decoded name while still having no host
    // name set.
    if (in.chance(2)) {
        s.hostName.clear();
        for (int n = in.byte() % 40; n > 0; --n) s.hostName += char(in.byte());
    }
    if (in.chance(16)) {
        // Bit i of the mask withholds the suite at index i.
        const uint8_t mask = in.byte();
        for (size_t i = 0; i < 8; ++i)
            if (mask >> i & 1) s.withheldSuites.push_back(kOptionalSuites[i]);
    }
    s.source = clip(in, nullptr);
    s.output = clip(in, &s.source.format);
    for (int n = in.byte() % 3; n > 0; --n) s.paramsBeforeCreate.push_back({in.byte() % 4, number(in)});
    const uint8_t failures = in.byte();
    // Bytes below 0xA0 give no injections; the others give 0 to 3.
    for (int n = failures < 0xA0 ? 0 : failures % 4; n > 0; --n) s.injections.push_back(injection(in));
    // Actions stop at the end of the input, at 16 actions, or right after the sixth render.
    for (int renders = 0; !in.done() && s.actions.size() < 16;) {
        s.actions.push_back(action(in, s));
        if (s.actions.back().kind == ActionKind::Render && ++renders == 6) break;
    }
    return s;
}

namespace {

// Indexed by int(a.kind), so its order must follow ActionKind's numbering.
const char* const kActionNames[] = {"set parameter", "set abort", "is identity", "region of definition",
                                    "regions of interest", "clip preferences", "begin sequence",
                                    "end sequence", "instance changed", "purge caches", "set depth", "render"};

std::ostream& operator<<(std::ostream& out, const OfxRectI& r) {
    return out << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
}
std::ostream& operator<<(std::ostream& out, const OfxRectD& r) {
    return out << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
}

// One line per clip plan, with every field the decoder set, so two sessions can be compared by
// text.
void describeClip(std::ostream& out, const char* name, const ClipPlan& c) {
    out << name << ": " << (c.hasFrame ? "" : "no frame, ") << "bounds " << c.bounds << ", " << c.format.depth
        << " " << c.format.components << " " << (c.format.premultiplication.empty() ? "(no premultiplication)" : c.format.premultiplication)
        << ", rows " << (c.layout.topDown ? "down" : "up") << " misaligned " << c.layout.misalign << " padded "
        << c.layout.padding << (c.layout.noData ? ", no data" : "") << (c.cropToRegion ? ", cropped" : "")
        << ", connected " << c.connected << ", region " << (c.hasRegion ? "" : "(unset) ") << c.region
        << ", content " << int(c.content) << " fill " << int(c.fill) << " specials " << c.specials.size() << "\n";
}

}  // namespace

std::string describeSession(const Session& s) {
    std::ostringstream out;
    // 17 significant digits tell any two distinct doubles apart, so printed times and values match
    // the decoded ones.
    out.precision(17);
    out << "ceiling " << s.ceiling << ", context " << s.context << ", cpus " << s.cpus
        << (s.callerRunsIndexZero ? " (caller runs index 0)" : "") << ", progress no from " << s.progressReplyNoFrom
        << ", multiple depths " << s.multipleClipDepths << ", host name "
        << (s.hasHostName ? "\"" + s.hostName + "\"" : "(none)") << "\n";
    for (const std::string& suite : s.withheldSuites) out << "withheld: " << suite << "\n";
    describeClip(out, "Source", s.source);
    describeClip(out, "Output", s.output);
    for (const auto& p : s.paramsBeforeCreate) out << "before create: parameter " << p.first << " = " << p.second << "\n";
    for (const Injection& j : s.injections)
        out << "inject " << j.function << (j.property.empty() ? "" : "[" + j.property + "]") << " from call " << j.call
            << " count " << j.count << " status " << j.status << "\n";
    for (const Action& a : s.actions) {
        out << kActionNames[int(a.kind)] << ": time " << a.time;
        // The window is printed only for the kinds shown to read it here, and the region only for
        // regions of interest, which keeps each line short.
        if (a.kind == ActionKind::Render || a.kind == ActionKind::IsIdentity) out << " window " << a.window;
        if (a.kind == ActionKind::RegionsOfInterest) out << " region " << a.region;
        if (a.kind == ActionKind::SetParam) out << " parameter " << a.param << " = " << a.value;
        if (a.kind == ActionKind::SetAbort) out << " abort " << a.abort;
        if (a.kind == ActionKind::SetDepth) out << " depth " << a.param;
        out << " scale " << a.scaleX << " " << a.scaleY << "\n";
    }
    return out.str();
}

}  // namespace fuzz
