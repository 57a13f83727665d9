/*
 * Feeds arbitrary bytes to the parameter set's preset reader through an in-memory file and
 * collects a description of each rule that does not hold. Each of two record sets is built fresh:
 * the effect's own records, and a set with one record of every type. It is read from the input,
 * saved, read, saved and read again. Every read is checked against the model's expected values,
 * and the rounds are compared for carried-over values and a stable file. Values start stale and
 * defaults carry filler in their unused bytes, so a skipped reset or a stray write shows.
 * Exceptions are caught and reported as violations.
 */
#include "tools/fuzz/PresetCheck.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <optional>

#include "effect/QuirkParams.h"
#include "host/param/Parameters.h"
#include "tools/fuzz/PresetModel.h"

namespace fuzz {
namespace {

using namespace ZQ::Host::Param;
using Violations = std::vector<std::string>;

// A file that lives in memory only, reachable by a path while it is open.
class MemFile {
public:
    // memfd_create gives -1 on failure, which ok() reports; MFD_CLOEXEC keeps the descriptor out
    // of child processes.
    MemFile() : fd_(memfd_create("preset", MFD_CLOEXEC)) {}
    ~MemFile() {
        if (fd_ >= 0) close(fd_);
    }
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    // The path through the process's own descriptor lets the path-taking save and load calls open
    // this file, but only while fd_ is open.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

    // Loops over partial writes at explicit offsets. A zero or negative result counts as failure
    // rather than looping forever; an empty input writes nothing and succeeds.
    bool write(const uint8_t* data, size_t size) const {
        for (size_t done = 0; done < size;) {
            const ssize_t n = pwrite(fd_, data + done, size - done, off_t(done));
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }

    // Sizes the buffer from fstat. If a read fails partway, the bytes read so far are returned; if
    // fstat fails, an empty string is returned.
    std::string read() const {
        struct stat info {};
        if (fstat(fd_, &info) != 0) return std::string();
        std::string bytes(size_t(info.st_size), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = pread(fd_, &bytes[done], bytes.size() - done, off_t(done));
            if (n <= 0) break;
            done += size_t(n);
        }
        bytes.resize(done);
        return bytes;
    }

private:
    int fd_;
};

// ---- the sets read into ----

// Filler for the bytes of a value block its type leaves alone, so any write
// to them shows.
ParamValue unusedFiller() {
    ParamValue v;
    // A fixed byte pattern different from the stale one, so a leftover stale byte and a default
    // filler byte can be told apart.
    std::memset(v.numbers, 0xA5, sizeof v.numbers);
    v.text = "unused";
    return v;
}

// What every record holds before a read, so a read that skips the reset shows.
ParamValue staleValue() {
    ParamValue v;
    std::memset(v.numbers, 0x5A, sizeof v.numbers);
    v.text = "stale";
    return v;
}

void makeStale(Parameters& set) {
    // Only the current values go stale; the defaults keep their filler, which checkRead compares
    // against.
    for (ParamRecord& r : set.records) r.value = staleValue();
}

Parameters effectSet() {
    Parameters set;
    appendQuirkRecords(set);
    makeStale(set);
    return set;
}

ParamRecord typed(int32_t type, const char* name, const std::function<void(ParamValue&)>& setDefault,
                  uint32_t flags = 0) {
    ParamRecord r;
    r.type = type;
    r.name = name;
    // The default starts as filler and setDefault writes only the bytes its type uses, so every
    // unused byte holds filler.
    r.defaultValue = unusedFiller();
    setDefault(r.defaultValue);
    r.flags = flags;
    return r;
}

// One record of every type the file knows, defaults non-zero and exact in
// six digits, plus two records of different types sharing a name.
Parameters everyTypeSet() {
    Parameters set;
    auto& rs = set.records;
    rs.push_back(typed(ParamTypeInteger, "Count", [](ParamValue& v) { v.setInt(12); }));
    rs.push_back(typed(ParamTypeChoice, "Mode", [](ParamValue& v) { v.setInt(2); }));
    rs.back().options = {"Low", "Mid", "High"};
    rs.push_back(typed(ParamTypeClip, "Extra Input", [](ParamValue& v) { v.setInt(1); }));
    rs.push_back(typed(ParamTypeDouble, "Amount", [](ParamValue& v) { v.setDouble(2.5); }));
    rs.push_back(typed(ParamTypeBoolean, "Enabled", [](ParamValue& v) { v.setBool(true); }));
    // A quote and a backslash test how the save escapes text.
    rs.push_back(typed(ParamTypeString, "Label", [](ParamValue& v) { v.text = "say \"hi\" \\ there"; }));
    rs.push_back(typed(ParamTypeStringAlt, "Note", [](ParamValue& v) { v.text = "note"; }));
    rs.push_back(typed(ParamTypeRgb, "Tint", [](ParamValue& v) { v.setRgb({0.25, 0.5, 0.75}); }));
    rs.push_back(typed(ParamTypeDouble2D, "Centre", [](ParamValue& v) { v.setDouble2D({960, 540}); }));
    // A disabled record is left out by a save, so it must come back at its default.
    rs.push_back(typed(ParamTypeDouble, "Hidden", [](ParamValue& v) { v.setDouble(1.5); }, ParamFlagDisabled));
    rs.push_back(typed(ParamTypeGroup, "Group", [](ParamValue&) {}, ParamFlagGroupOpen));
    rs.push_back(typed(ParamTypePushButton, "Button", [](ParamValue&) {}));
    // Two records of different types with one name: a line of that name sets both.
    rs.push_back(typed(ParamTypeInteger, "Shared", [](ParamValue& v) { v.setInt(4); }));
    rs.push_back(typed(ParamTypeDouble, "Shared", [](ParamValue& v) { v.setDouble(0.5); }));
    makeStale(set);
    return set;
}

// ---- messages ----

std::string shown(const std::string& text) {
    std::string out = "\"";
    // Prints at most 40 bytes. Printable bytes other than a quote or backslash stay as they are;
    // every other byte becomes \xHH, so "a", line feed, "b" prints as a\x0Ab. A trailing "..."
    // marks cut text.
    for (size_t i = 0; i < text.size() && i < 40; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + (text.size() > 40 ? "\"..." : "\"");
}

std::string shown(int32_t type, const ParamValue& v) {
    // Formats a value by its type: text, the raw boolean byte, an integer for 4-byte types, or
    // each double cell at 17 digits so distinct doubles never print alike. Types with no cells
    // print "(no value)".
    if (usesText(type)) return shown(v.text);
    if (type == ParamTypeBoolean) return "byte " + std::to_string(v.numbers[0][0]);
    if (numberBytes(type) == 4) return std::to_string(v.getInt());
    std::string out;
    for (int c = 0; c < doubleCells(type); ++c) {
        char cell[40];
        std::snprintf(cell, sizeof cell, "%s%.17g", c ? " " : "", v.getDouble(c));
        out += cell;
    }
    return out.empty() ? "(no value)" : out;
}

std::string firstDifference(const std::string& a, const std::string& b) {
    const std::vector<std::string> as = linesOf(a), bs = linesOf(b);
    size_t n = 0;
    while (n < as.size() && n < bs.size() && as[n] == bs[n]) ++n;
    return "line " + std::to_string(n + 1) + " " + (n < as.size() ? shown(as[n]) : "missing") + " then " +
           (n < bs.size() ? shown(bs[n]) : "missing");
}

std::string named(const std::string& stage, const ParamRecord& r) { return stage + ": record \"" + r.name + "\""; }

// ---- checks ----

// A read of `bytes` into `loaded` against the model; `fresh` is the set as
// built, before any read.
void checkRead(const std::string& stage, const Parameters& fresh, const Parameters& loaded, const std::string& bytes,
               Violations& out) {
    // The model's value for each record, by index, given the same input bytes.
    const std::vector<ParamValue> expected = expectedValues(fresh, bytes);
    for (size_t i = 0; i < fresh.records.size(); ++i) {
        const ParamRecord& r = fresh.records[i];
        const ParamValue& got = loaded.records[i].value;
        const size_t used = numberBytes(r.type);
        const auto* gotBytes = reinterpret_cast<const unsigned char*>(got.numbers);
        const auto* defaultBytes = reinterpret_cast<const unsigned char*>(r.defaultValue.numbers);
        // Bytes beyond what the type uses must equal the default's filler. Since the loaded set
        // started stale, this also catches a read that skipped resetting to the default; for types
        // that use no bytes, the whole block is compared.
        if (std::memcmp(gotBytes + used, defaultBytes + used, sizeof got.numbers - used) != 0)
            out.push_back(named(stage, r) + " changed value bytes its type does not use");
        if (!usesText(r.type) && got.text != r.defaultValue.text)
            out.push_back(named(stage, r) + " changed a text its type does not use: " + shown(got.text));
        // Types without a value are skipped, since the model leaves them at their default.
        if (hasValue(r.type) && !sameUsed(r.type, got, expected[i]))
            out.push_back(named(stage, r) + " holds " + shown(r.type, got) + ", the lines read give " +
                          shown(r.type, expected[i]));
    }
}

// Six significant digits: off by at most half a unit in the sixth digit.
bool writtenAndReadBack(double before, double after) {
    // Sign is checked first, so -0 and +0 count as different although they compare equal.
    if (std::signbit(before) != std::signbit(after)) return false;
    if (std::isnan(before) || std::isnan(after)) return std::isnan(before) && std::isnan(after);
    if (before == after) return true;
    // Allows half a unit in the sixth significant digit, with slack for rounding. For example,
    // 123456.7 is written as 123457: the difference of 0.3 is within 5.000001e-6 * 123456.7, or
    // about 0.617.
    return std::fabs(after - before) <= 5.000001e-6 * std::fabs(before) + std::numeric_limits<double>::denorm_min();
}

// A name several records bear: a later line of it sets the earlier records too.
bool sharedName(const Parameters& fresh, const std::string& name) {
    size_t count = 0;
    for (const ParamRecord& r : fresh.records) count += r.name == name;
    return count > 1;
}

// The saved lines of names only one record bears.
std::string ownLines(const Parameters& fresh, const std::string& text) {
    std::string out;
    for (const std::string& line : linesOf(text))
        if (!sharedName(fresh, line.substr(0, line.find(':')))) out += line + '\n';
    return out;
}

// A file in which every line is read carries each value over.
void checkCarriedOver(const std::string& stage, const Parameters& fresh, const Parameters& first,
                      const Parameters& second, Violations& out) {
    for (size_t i = 0; i < fresh.records.size(); ++i) {
        const ParamRecord& r = fresh.records[i];
        const ParamValue& before = first.records[i].value;
        const ParamValue& after = second.records[i].value;
        // Records of a shared name are skipped, because a later line of that name overwrites the
        // earlier record's value.
        if (!hasValue(r.type) || sharedName(fresh, r.name)) continue;

        bool carried = true;
        // A disabled record is not saved, so after the second read it must hold its default rather
        // than the first read's value.
        if (r.flags & ParamFlagDisabled) {
            carried = sameUsed(r.type, after, r.defaultValue);
        } else if (doubleCells(r.type) > 0) {
            for (int c = 0; c < doubleCells(r.type); ++c)
                carried = carried && writtenAndReadBack(before.getDouble(c), after.getDouble(c));
        } else {
            // Integers, booleans and strings must survive bit for bit in the bytes and text they
            // use.
            carried = sameUsed(r.type, before, after);
        }
        if (!carried)
            out.push_back(named(stage, r) + " was " + shown(r.type, before) + ", reads back as " +
                          shown(r.type, after) + ((r.flags & ParamFlagDisabled) ? " (left out: default)" : ""));
    }
}

bool sameValues(const Parameters& a, const Parameters& b) {
    // Compares whole value blocks and texts, unused bytes included. Both sets come from the same
    // fresh set, so they have the same number of records.
    for (size_t i = 0; i < a.records.size(); ++i) {
        const ParamValue& x = a.records[i].value;
        const ParamValue& y = b.records[i].value;
        if (std::memcmp(x.numbers, y.numbers, sizeof x.numbers) != 0 || x.text != y.text) return false;
    }
    return true;
}

// Saves `set` into `file` and reads it into a fresh set, checking the read.
std::string saved(const Parameters& set, const MemFile& file) {
    // Saves through a copy, so set stays const; the file is read back as the saver left it.
    Parameters copy = set;
    copy.savePreset(file.path().c_str(), "Strobix", "1.0");
    return file.read();
}

Parameters readBack(const std::string& stage, const Parameters& fresh, const MemFile& file, const std::string& bytes,
                    Violations& out) {
    // Starts from the fresh set, stale values included, so checkRead can tell whether the load
    // reset each value.
    Parameters set = fresh;
    set.loadPreset(file.path().c_str());
    checkRead(stage, fresh, set, bytes, out);
    return set;
}

void checkSet(const std::string& setName, const Parameters& fresh, const MemFile& input, const std::string& bytes,
              Violations& out) {
    // The first read takes the fuzz input; its bytes also drive the model.
    const Parameters first = readBack(setName + " read", fresh, input, bytes, out);

    MemFile once, twice;
    if (!once.ok() || !twice.ok()) {
        out.push_back("cannot make an in-memory file");
        return;
    }
    const std::string savedOnce = saved(first, once);
    // The save must open with two header lines carrying the name and version passed to savePreset.
    const std::string header = "Plugin Name: Strobix\nVersion Number: 1.0\n";
    if (savedOnce.compare(0, header.size(), header) != 0)
        out.push_back(setName + " save: the file does not begin with its two header lines: " + shown(savedOnce));
    const Parameters second = readBack(setName + " second read", fresh, once, savedOnce, out);
    // When a saved line is too long, the second read stops before it, so carry-over and an
    // identical second file cannot be expected.
    const bool allRead = !anyTooLong(savedOnce);
    if (allRead) checkCarriedOver(setName + " save and read", fresh, first, second, out);

    const std::string savedTwice = saved(second, twice);
    const Parameters third = readBack(setName + " third read", fresh, twice, savedTwice, out);
    // The second and third reads come from files of one content, so their values must match to the
    // bit.
    if (!sameValues(second, third))
        out.push_back(setName + ": a saved file read, saved and read again gives other values");
    // Shared-name lines are left out of the comparison, because reading one line sets several
    // records and those values can shift between rounds.
    if (allRead && ownLines(fresh, savedTwice) != ownLines(fresh, savedOnce))
        out.push_back(setName + ": saving what a saved file gives writes another file: " +
                      firstDifference(ownLines(fresh, savedOnce), ownLines(fresh, savedTwice)));
}

}  // namespace

std::vector<std::string> checkPreset(const uint8_t* data, size_t size) {
    Violations out;
    try {
        MemFile input;
        // Both sets are read from this one file, so the input is written only once.
        if (!input.ok() || !input.write(data, size)) {
            out.push_back("cannot put the input in an in-memory file");
            return out;
        }
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        // Each set is built fresh for every check, with stale values and filled defaults.
        checkSet("effect set", effectSet(), input, bytes, out);
        checkSet("every-type set", everyTypeSet(), input, bytes, out);
    } catch (const std::exception& e) {
        out.push_back(std::string("exception: ") + e.what());
    } catch (...) {
        out.push_back("exception of an unknown type");
    }
    return out;
}

}  // namespace fuzz
