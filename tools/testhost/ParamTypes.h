// What a value of each parameter type looks like through the suite's varargs.
#pragma once

#include <string>

namespace testhost {

enum class ValueKind { None, Numbers, Text };

struct ValueShape {
    ValueKind kind;
    int count;      // numbers in a value; 0 for text and for no value
    bool integral;  // numbers travel as int (integer, boolean, choice)
};

// Null for a type this host does not know.
const ValueShape* valueShape(const std::string& type);

}  // namespace testhost
