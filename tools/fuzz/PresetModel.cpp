/*
 * Works out independently what the preset reader should produce. For each type it gives how many
 * leading bytes of the value block are used, whether text is used, and how many double cells there
 * are. It splits the bytes into lines, stops at the first line too long to read, and replays the
 * remaining lines over each record's default with its own parsing of integers, doubles, booleans,
 * quoted strings and multi-cell values.
 */
#include "tools/fuzz/PresetModel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace fuzz {

using namespace ZQ::Host::Param;

// Sizes of the leading bytes used: one int32, one double, one bool byte, three doubles, or two
// doubles. Group, push-button and unknown types use none.
size_t numberBytes(int32_t type) {
    switch (type) {
        case ParamTypeInteger:
        case ParamTypeChoice:
        case ParamTypeClip:
            return 4;
        case ParamTypeDouble:
            return 8;
        case ParamTypeBoolean:
            return 1;
        case ParamTypeRgb:
            return 24;
        case ParamTypeDouble2D:
            return 16;
        default:
            return 0;
    }
}

bool usesText(int32_t type) { return type == ParamTypeString || type == ParamTypeStringAlt; }

bool hasValue(int32_t type) { return numberBytes(type) > 0 || usesText(type); }

int doubleCells(int32_t type) {
    switch (type) {
        case ParamTypeDouble:
            return 1;
        case ParamTypeRgb:
            return 3;
        case ParamTypeDouble2D:
            return 2;
        default:
            return 0;
    }
}

bool sameUsed(int32_t type, const ParamValue& a, const ParamValue& b) {
    // Compares only the leading bytes the type uses, and the text only for text types.
    return std::memcmp(a.numbers, b.numbers, numberBytes(type)) == 0 && (!usesText(type) || a.text == b.text);
}

namespace {

// Value texts, read independently of the code under test.
const char* const whiteSpace = " \t\n\v\f\r";

// The back is always trimmed, the front only on request: a key keeps its leading blanks, a value
// loses blanks at both ends. Text that is all blanks gives an empty string.
std::string trimmed(const std::string& text, bool front) {
    const size_t last = text.find_last_not_of(whiteSpace);
    if (last == std::string::npos) return std::string();
    const size_t first = front ? text.find_first_not_of(whiteSpace) : 0;
    return text.substr(first, last + 1 - first);
}

std::optional<int32_t> wholeInt(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    // One optional sign, then digits only; empty text or a lone sign is rejected.
    size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stops once the magnitude passes 2^31, so int64 never overflows. Then "-2147483648" is
        // accepted but "2147483648" is rejected.
        if (magnitude > int64_t(1) << 31) return std::nullopt;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(value);
}

std::optional<double> wholeDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod must use up the whole text, so "1.5x" is rejected.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::string unquoted(const std::string& text) {
    std::string out;
    // Text that does not open with a quote gives an empty string, which still replaces the value.
    if (text.empty() || text[0] != '"') return out;
    for (size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
        // A backslash takes the next byte as it is. A lone backslash at the end is dropped, and
        // the first unescaped quote ends the text, so "a\"b" tail gives a"b.
        if (text[i] == '\\' && ++i == text.size()) break;
        out += text[i];
    }
    return out;
}

void applyText(int32_t type, ParamValue& v, const std::string& text) {
    switch (type) {
        case ParamTypeInteger:
        case ParamTypeChoice:
        case ParamTypeClip:
            if (const auto i = wholeInt(text)) v.setInt(*i);
            return;
        case ParamTypeDouble:
            if (const auto d = wholeDouble(text)) v.setDouble(*d);
            return;
        case ParamTypeBoolean:
            // Any text other than exactly "true" sets false.
            v.setBool(text == "true");
            return;
        case ParamTypeString:
        case ParamTypeStringAlt:
            v.text = unquoted(text);
            return;
        case ParamTypeRgb:
        case ParamTypeDouble2D: {
            std::vector<double> cells;
            size_t at = 0;
            // Splits on spaces only and takes at most as many cells as the type has, ignoring the
            // rest.
            while (int(cells.size()) < doubleCells(type) && (at = text.find_first_not_of(' ', at)) != text.npos) {
                const size_t end = std::min(text.find(' ', at), text.size());
                const auto d = wholeDouble(text.substr(at, end - at));
                // One bad cell cancels the whole line: for a colour, "0.1 x 0.3" changes nothing.
                if (!d) return;
                cells.push_back(*d);
                at = end;
            }
            // Only the cells given change: "0.1 0.2" on a colour sets the first two cells and
            // keeps the third.
            for (size_t c = 0; c < cells.size(); ++c) v.setDouble(cells[c], int(c));
            return;
        }
        default:
            return;
    }
}

constexpr size_t maxField = 255;

}  // namespace

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size();) {
        // A final line feed adds no empty line, and empty input gives no lines, while "a", two
        // line feeds, then "b" gives "a", "" and "b".
        const size_t end = std::min(bytes.find('\n', at), bytes.size());
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

bool tooLong(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == line.npos) return line.size() > maxField;
    // The key before the first colon and the value after it are each limited to 255 bytes.
    return colon > maxField || line.size() - colon - 1 > maxField;
}

bool anyTooLong(const std::string& bytes) {
    for (const std::string& line : linesOf(bytes))
        if (tooLong(line)) return true;
    return false;
}

std::vector<ParamValue> expectedValues(const Parameters& fresh, const std::string& bytes) {
    std::vector<ParamValue> values;
    for (const ParamRecord& r : fresh.records) values.push_back(r.defaultValue);
    const std::vector<std::string> lines = linesOf(bytes);
    for (size_t n = 0; n < lines.size(); ++n) {
        // Checked before the header is skipped, so a too-long first line also stops the read.
        if (tooLong(lines[n])) break;
        const size_t colon = lines[n].find(':');
        // The first line is the header, and a line without a colon names nothing.
        if (n == 0 || colon == std::string::npos) continue;
        const std::string key = trimmed(lines[n].substr(0, colon), false);
        const std::string text = trimmed(lines[n].substr(colon + 1), true);
        for (size_t i = 0; i < fresh.records.size(); ++i)
            if (fresh.records[i].name == key) applyText(fresh.records[i].type, values[i], text);
    }
    return values;
}

}  // namespace fuzz
