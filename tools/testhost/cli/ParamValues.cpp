/*
 * Turns command-line text into parameter values: setParam looks the parameter up, picks a parser
 * by its type, checks numbers against declared minimum and maximum, and stores doubles, integers,
 * booleans and choices as one number or strings as text. Every failure is a UsageError naming the
 * parameter and listing the settable parameters or the choice's options.
 */
#include "tools/testhost/cli/ParamValues.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <vector>

#include "host/ofx/OfxNames.h"
#include "tools/testhost/cli/UsageError.h"

namespace cli {
namespace {

bool settable(const std::string& type) {
    return type == kOfxParamTypeDouble || type == kOfxParamTypeInteger || type == kOfxParamTypeBoolean ||
           type == kOfxParamTypeChoice || type == kOfxParamTypeString;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string settableNames(testhost::ParamSet& params) {
    std::string list;
    for (const std::string& name : params.names())
        if (settable(params.param(name)->type())) list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "(none)" : list;
}

bool parseDouble(const std::string& text, double& out) {
    // Leading space is refused because strtod would skip it, and an empty text fails here too.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    // Command lines spell numbers with a point, whatever the user's locale.
    const locale_t classic = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    if (!classic) return false;
    char* end = nullptr;
    errno = 0;
    out = strtod_l(text.c_str(), &end, classic);
    // Overflow such as "1e999" sets ERANGE; isfinite then rejects "inf" and "nan", and *end
    // rejects trailing text like "2.5x".
    const bool range = errno != ERANGE;
    freelocale(classic);
    return *end == '\0' && range && std::isfinite(out);
}

bool parseInt(const std::string& text, int& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // long can be wider than int, so "3000000000" can parse yet fail the INT_MAX test; strtol also
    // takes a leading '+'.
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

bool parseBool(const std::string& text, bool& out) {
    // Case is ignored, so "Yes" and "OFF" both work.
    const std::string t = lower(text);
    if (t == "true" || t == "yes" || t == "on" || t == "1") return out = true, true;
    if (t == "false" || t == "no" || t == "off" || t == "0") return out = false, true;
    return false;
}

// The parameter's minimum or maximum as a number, if it declares one.
bool bound(testhost::PropertySet& p, const char* which, double& out) {
    // A missing or empty bound, or one of another type, counts as none; an Int bound is widened to
    // double.
    if (!p.has(which) || p.dimension(which) < 1) return false;
    switch (p.type(which)) {
    case testhost::PropType::Double: out = p.getDouble(which); return true;
    case testhost::PropType::Int: out = p.getInt(which); return true;
    default: return false;
    }
}

std::string number(double v) {
    std::ostringstream text;
    // The classic locale keeps the point, so a maximum prints as 0.5, not 0,5.
    text.imbue(std::locale::classic());
    text << v;
    return text.str();
}

void checkRange(testhost::Param& param, double value, const std::string& text) {
    double low = 0, high = 0;
    const bool hasLow = bound(param.properties(), kOfxParamPropMin, low);
    const bool hasHigh = bound(param.properties(), kOfxParamPropMax, high);
    // Bounds are inclusive: with minimum 0 and maximum 1, 1 passes and 1.01 throws.
    if ((hasLow && value < low) || (hasHigh && value > high))
        throw UsageError("parameter " + param.name() + ": " + text + " is outside its range" +
                         (hasLow ? ", minimum " + number(low) : "") + (hasHigh ? ", maximum " + number(high) : ""));
}

int choiceIndex(testhost::Param& param, const std::string& text) {
    testhost::PropertySet& p = param.properties();
    const std::vector<std::string> options =
        p.has(kOfxParamPropChoiceOption) ? p.strings(kOfxParamPropChoiceOption) : std::vector<std::string>{};
    // Exact labels win, then case-insensitive ones in order, then an index; for options Low and
    // low, text LOW picks 0, and a label "2" beats index 2.
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i] == text) return int(i);
    for (size_t i = 0; i < options.size(); ++i)
        if (lower(options[i]) == lower(text)) return int(i);
    int index = 0;
    if (parseInt(text, index) && index >= 0 && size_t(index) < options.size()) return index;
    std::string list;
    for (const std::string& o : options) list += (list.empty() ? "" : ", ") + o;
    throw UsageError("parameter " + param.name() + ": no option " + text + "; options: " +
                     (list.empty() ? "(none)" : list));
}

}  // namespace

void setParam(testhost::ParamSet& params, const std::string& name, const std::string& text) {
    testhost::Param* param = params.param(name);
    // The list names only parameters of the types the command line can set.
    if (!param) throw UsageError("no parameter named " + name + "; parameters: " + settableNames(params));
    const std::string& type = param->type();
    const auto bad = [&](const char* expected) {
        return UsageError("parameter " + name + ": " + (text.empty() ? "an empty value" : text) + " is not " +
                          expected);
    };
    if (type == kOfxParamTypeDouble) {
        double v = 0;
        if (!parseDouble(text, v)) throw bad("a number");
        checkRange(*param, v, text);
        // Integers are range-checked as doubles, then stored as one double.
        param->setNumbers({v});
    } else if (type == kOfxParamTypeInteger) {
        int v = 0;
        if (!parseInt(text, v)) throw bad("a whole number");
        checkRange(*param, v, text);
        param->setNumbers({double(v)});
    } else if (type == kOfxParamTypeBoolean) {
        bool v = false;
        if (!parseBool(text, v)) throw bad("true or false");
        // Booleans are stored as 1.0 or 0.0, choices as their index.
        param->setNumbers({v ? 1.0 : 0.0});
    } else if (type == kOfxParamTypeChoice) {
        param->setNumbers({double(choiceIndex(*param, text))});
    } else if (type == kOfxParamTypeString) {
        param->setText(text);
    } else {
        throw UsageError("parameter " + name + " is of type " + type + ", which the command line does not set");
    }
}

}  // namespace cli
