// The framework's failures: they travel as exceptions inside the plug-in and
// become OpenFX statuses and host messages only at the action dispatcher.
#pragma once

#include <exception>
#include <string>

namespace ZQ {

class Exception : public std::exception {
public:
    Exception(const std::string& message, const std::string& detail);
    const char* what() const noexcept override;

    std::string message;
};

// The host asked to stop the render; carries nothing.
class Interrupted {};

namespace Host::OFX {

// A status from a host suite, or one the framework chose.
class Error {
public:
    explicit Error(int status) : status(status) {}
    int status;
};

}  // namespace Host::OFX
}  // namespace ZQ
