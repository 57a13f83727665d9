// What `strobix-host --render` is asked to do.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cli {

struct RenderOptions {
    std::string bundle;
    int first = 0;
    int last = 11;
    std::string input;  // empty: the test card
    std::string output = "out/frame.####.png";
    int width = 640;    // of the test card
    int height = 360;
    int depth = 0;      // 8, 16 or 32; 0: the input's own, 8 for the test card
    std::vector<std::pair<std::string, std::string>> params;  // name and value, in the order given
};

// The arguments after the program's name, "--render" among them. Options take
// their value as the next argument or after '='. Throws UsageError.
RenderOptions parseRenderOptions(const std::vector<std::string>& args);

// The pattern with its last run of '#' replaced by the frame number,
// zero-padded to the run's length.
std::string framePath(const std::string& pattern, int frame);

}  // namespace cli
