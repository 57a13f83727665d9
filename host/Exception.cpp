/*
 * what() returns message and detail joined by a colon and space, as in open: denied.
 */
#include "host/Exception.h"

namespace ZQ {

Exception::Exception(const std::string& message, const std::string& detail)
    : message(message + ": " + detail) {}

const char* Exception::what() const noexcept { return message.c_str(); }

}  // namespace ZQ
