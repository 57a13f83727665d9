// A command line the host cannot carry out: the message is for the user, and
// the program exits with status 2.
#pragma once

#include <stdexcept>

namespace cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace cli
