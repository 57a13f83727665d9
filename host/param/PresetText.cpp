/*
 * Converts a record's value to and from the text after "key: " on a preset line. Saving asks
 * presetHasLine, then presetValueText; loading hands the trimmed value to applyPresetValue.
 * Numbers are written and read in the classic "C" notation, strings are quoted with backslash
 * escapes, and colour and 2D values are blank-separated numbers with a trailing blank.
 */
#include "host/param/PresetText.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <locale>
#include <optional>
#include <sstream>
#include <vector>

namespace ZQ::Host::Param {

namespace {

// The classic locale keeps the decimal point a '.'. The stream's default precision is six
// significant digits, so 0.1234567 is written as 0.123457.
std::string formatDouble(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// A quote or backslash gets a backslash in front, so a"b is written as "a\"b".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// The file is outside input: only a whole, in-range decimal counts.
std::optional<int32_t> parseInt(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars rejects a leading '+', so it is skipped here. "+-5" is refused so that two signs
    // never pass; "12x" and out-of-range text fail the end and error checks.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return std::nullopt;
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

// Files are written in the classic notation, so they are read in it too,
// whatever locale the host process has set.
std::optional<double> parseDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const locale_t classic = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    if (!classic) return std::nullopt;
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = strtod_l(begin, &end, classic);
    freelocale(classic);
    // The whole text must be consumed, so "1.5x" is rejected.
    if (end != begin + text.size()) return std::nullopt;
    return value;
}

// Reads up to the first unescaped quote and ignores the rest. A text without an opening quote
// gives an empty string; "a\"b" gives a"b.
std::string unquoted(const std::string& text) {
    std::string out;
    if (text.empty() || text[0] != '"') return out;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') break;
        if (c == '\\') {
            if (++i == text.size()) break;
            c = text[i];
        }
        out += c;
    }
    return out;
}

// The first `count` blank-separated numbers; a piece that is not a whole
// number rejects them all, so a record is never half set.
std::optional<std::vector<double>> parseNumbers(const std::string& text, size_t count) {
    std::vector<double> numbers;
    size_t pos = 0;
    while (numbers.size() < count) {
        // Runs of blanks, including the writer's trailing blank, are skipped. If fewer than count
        // numbers are present, the shorter list is still returned.
        pos = text.find_first_not_of(' ', pos);
        if (pos == std::string::npos) break;
        const size_t end = text.find(' ', pos);
        const auto number = parseDouble(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        pos = end;
    }
    return numbers;
}

}  // namespace

bool presetHasLine(const ParamRecord& record) {
    // Disabled records and the group, reserved and push-button types write no line, so loading
    // leaves them at their defaults.
    if (record.flags & ParamFlagDisabled) return false;
    switch (record.type) {
        case ParamTypeGroup:
        case ParamTypeGroupEnd:
        case ParamTypeReserved:
        case ParamTypePushButton:
            return false;
        default:
            return true;
    }
}

std::string presetValueText(const ParamRecord& record) {
    const ParamValue& v = record.value;
    switch (record.type) {
        case ParamTypeInteger:
        case ParamTypeChoice:
        case ParamTypeClip:
            return std::to_string(v.getInt());
        case ParamTypeDouble:
            return formatDouble(v.getDouble());
        case ParamTypeBoolean:
            return v.getBool() ? "true" : "false";
        case ParamTypeString:
        case ParamTypeStringAlt:
            return quoted(v.text);
        case ParamTypeRgb:
            return formatDouble(v.getDouble(0)) + ' ' + formatDouble(v.getDouble(1)) + ' ' +
                   formatDouble(v.getDouble(2)) + ' ';
        case ParamTypeDouble2D:
            return formatDouble(v.getDouble(0)) + ' ' + formatDouble(v.getDouble(1)) + ' ';
        default:
            return std::string();
    }
}

void applyPresetValue(ParamRecord& record, const std::string& text) {
    ParamValue& v = record.value;
    switch (record.type) {
        case ParamTypeInteger:
        case ParamTypeChoice:
        case ParamTypeClip:
            if (const auto value = parseInt(text)) v.setInt(*value);
            break;
        case ParamTypeDouble:
            if (const auto value = parseDouble(text)) v.setDouble(*value);
            break;
        case ParamTypeBoolean:
            // Any text other than exactly "true" sets false.
            v.setBool(text == "true");
            break;
        case ParamTypeString:
        case ParamTypeStringAlt:
            v.text = unquoted(text);
            break;
        case ParamTypeRgb:
        case ParamTypeDouble2D: {
            const auto numbers = parseNumbers(text, record.type == ParamTypeRgb ? 3 : 2);
            if (!numbers) break;
            // Only the cells actually parsed are set, so "0.5 0.5" on a colour leaves its third
            // cell as it was.
            for (size_t cell = 0; cell < numbers->size(); ++cell) v.setDouble((*numbers)[cell], int(cell));
            break;
        }
        default:
            break;
    }
}

}  // namespace ZQ::Host::Param
