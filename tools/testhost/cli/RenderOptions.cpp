/*
 * Reads the render command line into RenderOptions: parseRenderOptions takes one positional
 * bundle, splits each option from its value, hands frames, size and parameters to strict helpers,
 * then checks the combinations. framePath turns the output pattern into a file name per frame.
 */
#include "tools/testhost/cli/RenderOptions.h"

#include <cerrno>
#include <cstdlib>

#include "tools/testhost/cli/UsageError.h"

namespace cli {
namespace {

constexpr int kMaxFrame = 99999999;
constexpr int kMaxSide = 32768;

// A whole number from lo to hi and nothing else.
bool parseInt(const std::string& text, int lo, int hi, int& out) {
    // Only '-' or a digit may start, so "+5" and " 5" are refused though strtol would take them.
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

void parseFrames(const std::string& text, RenderOptions& o) {
    // The dash is searched from the second character, so "-3" reads as one bad number.
    const size_t dash = text.find('-', 1);
    const std::string first = text.substr(0, dash);
    // "3-7" gives 3 and 7 and "5" gives 5 and 5; "7-3" and "3-" throw.
    const std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
    if (!parseInt(first, 0, kMaxFrame, o.first) || !parseInt(last, 0, kMaxFrame, o.last) || o.first > o.last)
        throw UsageError("bad frame range " + text + ": give FIRST-LAST or one frame, from 0 up, FIRST not after LAST");
}

void parseSize(const std::string& text, RenderOptions& o) {
    const size_t x = text.find('x');
    // Split at the first 'x', so "1920x1080x2" leaves "1080x2" as the height and throws.
    if (x == std::string::npos || !parseInt(text.substr(0, x), 1, kMaxSide, o.width) ||
        !parseInt(text.substr(x + 1), 1, kMaxSide, o.height))
        throw UsageError("bad size " + text + ": give WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxSide));
}

void parseParam(const std::string& text, RenderOptions& o) {
    const size_t eq = text.find('=');
    // Split at the first '=', so "gain=a=b" sets gain to "a=b"; an empty value is kept for
    // setParam to judge.
    if (eq == std::string::npos || eq == 0) throw UsageError("bad parameter setting " + text + ": give NAME=VALUE");
    o.params.emplace_back(text.substr(0, eq), text.substr(eq + 1));
}

}  // namespace

RenderOptions parseRenderOptions(const std::vector<std::string>& args) {
    RenderOptions o;
    bool sizeGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Accepted anywhere among the arguments.
        if (arg == "--render") continue;
        if (arg.empty() || arg[0] != '-') {
            if (!o.bundle.empty()) throw UsageError("one bundle at a time: " + o.bundle + " and " + arg);
            o.bundle = arg;
            continue;
        }
        std::string value;
        // "--param=gain=2" splits into --param and gain=2.
        const size_t eq = arg.find('=');
        const bool inlined = eq != std::string::npos;
        if (inlined) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        bool known = false;
        for (const char* name : {"--frames", "--input", "--output", "--size", "--depth", "--param"})
            known = known || arg == name;
        if (!known) throw UsageError("unknown option " + arg);
        if (!inlined) {
            // The next argument is taken whatever it starts with, so "--output -x.png" writes to
            // -x.png.
            if (i + 1 == args.size()) throw UsageError(arg + " needs a value");
            value = args[++i];
        }
        if (arg == "--frames") {
            parseFrames(value, o);
        } else if (arg == "--input") {
            o.input = value;
        } else if (arg == "--output") {
            o.output = value;
        } else if (arg == "--size") {
            parseSize(value, o);
            sizeGiven = true;
        } else if (arg == "--depth") {
            // The range 8 to 32 is checked first, then only the three depths pass.
            if (!parseInt(value, 8, 32, o.depth) || (o.depth != 8 && o.depth != 16 && o.depth != 32))
                throw UsageError("bad depth " + value + ": give 8, 16 or 32");
        } else {
            parseParam(value, o);
        }
    }
    if (o.bundle.empty()) throw UsageError("no bundle given");
    // A custom size goes with the test card; an input image sets its own.
    if (sizeGiven && !o.input.empty()) throw UsageError("--size is the test card's; an input image keeps its own");
    if (o.output.empty()) throw UsageError("the output pattern is empty");
    // A single frame may write to a fixed name without '#'.
    if (o.first != o.last && o.output.find('#') == std::string::npos)
        throw UsageError("the output pattern " + o.output + " needs #### for the frame number");
    return o;
}

std::string framePath(const std::string& pattern, int frame) {
    const size_t end = pattern.find_last_of('#');
    if (end == std::string::npos) return pattern;
    // The character before the run marks its start; none means the run begins the pattern.
    const size_t start = pattern.find_last_not_of('#', end);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    std::string number = std::to_string(frame);
    const size_t width = end + 1 - begin;
    // Padding never truncates: "a##b###.png" with frame 7 gives "a##b007.png", and "####" with
    // 12345 gives 12345.
    if (number.size() < width) number.insert(0, width - number.size(), '0');
    return pattern.substr(0, begin) + number + pattern.substr(end + 1);
}

}  // namespace cli
