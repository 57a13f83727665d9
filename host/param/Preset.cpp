#include <fstream>
#include <string>

#include "host/param/Parameters.h"
#include "host/param/PresetText.h"

namespace ZQ::Host::Param {

namespace {

constexpr size_t maxFieldLength = 255;
// A key, its colon and a value at their longest; a longer line is overlong.
constexpr size_t maxLineLength = maxFieldLength + 1 + maxFieldLength;

const char* const whiteSpace = " \t\n\v\f\r";

// A null text is never streamed: the line stops after its key and the stream fails.
void writeLine(std::ostream& out, const char* key, const char* value) {
    out << key << ": ";
    if (!value) {
        out.setstate(std::ios::failbit);
        return;
    }
    out << value << '\n' << std::flush;
}

void writeLine(std::ostream& out, const std::string& key, const std::string& value) {
    out << key << ": " << value << '\n' << std::flush;
}

enum class LineRead { Entry, Skip, Stop };

// One whole line, never more: a key and value split at the first colon.
LineRead readLine(std::istream& in, std::string& key, std::string& value) {
    char buffer[maxLineLength + 1];
    in.getline(buffer, sizeof buffer);
    if (in.fail()) return LineRead::Stop;  // end of file, or a line too long to hold a key and value
    const size_t length = size_t(in.gcount()) - (in.eof() ? 0 : 1);
    const std::string line(buffer, length);

    const size_t colon = line.find(':');
    if (colon == std::string::npos) return line.size() > maxFieldLength ? LineRead::Stop : LineRead::Skip;
    if (colon > maxFieldLength || line.size() - colon - 1 > maxFieldLength) return LineRead::Stop;

    key = line.substr(0, colon);
    key.erase(key.find_last_not_of(whiteSpace) + 1);
    value = line.substr(colon + 1);
    value.erase(value.find_last_not_of(whiteSpace) + 1);
    value.erase(0, value.find_first_not_of(whiteSpace));
    return LineRead::Entry;
}

}  // namespace

void Parameters::savePreset(const char* path, const char* pluginName, const char* versionText) {
    if (!path) return;
    // Binary, so every line ends in a single line feed on any platform.
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    writeLine(out, "Plugin Name", pluginName);
    if (out) writeLine(out, "Version Number", versionText);
    for (const ParamRecord& record : records) {
        if (!out) return;
        if (presetHasLine(record)) writeLine(out, record.name, presetValueText(record));
    }
}

void Parameters::loadPreset(const char* path) {
    std::ifstream in;
    if (path) in.open(path, std::ios::in | std::ios::binary);

    std::string key, value;
    const bool more = in.is_open() && readLine(in, key, value) != LineRead::Stop;
    // Records the file does not name end up at their defaults.
    resetToDefaults();
    if (!more) return;

    while (!in.eof()) {
        const LineRead read = readLine(in, key, value);
        if (read == LineRead::Stop) return;
        if (read == LineRead::Skip) continue;
        for (ParamRecord& record : records)
            if (record.name == key) applyPresetValue(record, value);
    }
}

}  // namespace ZQ::Host::Param
