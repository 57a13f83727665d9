/*
 * Gives the base parameter set in-memory behaviour. Getters and setters read or write the record's
 * value block directly, the read and write hooks do nothing, and the timed forms ignore their
 * time. Double2D values are multiplied by the set's coordinateScale on reads and divided by it on
 * writes, unless the record carries ParamFlagScale. Only setDouble and setInt clamp to the
 * record's limits. resetToDefaults calls writeParam after each copy, so a derived set that
 * overrides the hooks can pass every default on.
 */
#include "host/param/Parameters.h"

namespace ZQ::Host::Param {

namespace {

// Minimum first, so a NaN fails both tests and is kept as given, and a
// minimum above the maximum wins only for values below it.
template <class T>
T clampMinimumFirst(T value, T minimum, T maximum) {
    // With minimum 0 and maximum 10, -3 gives 0 and 12 gives 10. With minimum 5 above maximum 2, 1
    // gives 5 and 7 gives 2.
    if (minimum > value) return minimum;
    if (value > maximum) return maximum;
    return value;
}

// A set bit means the value is left unscaled; a clear bit means it is scaled.
bool usesCoordinateScale(const ParamRecord& record) { return (record.flags & ParamFlagScale) == 0; }

// The factors come from the set's own coordinateScale, so a derived set's answer applies.
Double2DValue scaled(Parameters& set, const ParamRecord& record, Double2DValue v) {
    if (usesCoordinateScale(record)) {
        float fx = 1.0f, fy = 1.0f;
        // With an x factor of 2, a stored x of 50 reads as 100.
        set.coordinateScale(&fx, &fy);
        v.x *= double(fx);
        v.y *= double(fy);
    }
    return v;
}

Double2DValue unscaled(Parameters& set, const ParamRecord& record, Double2DValue v) {
    if (usesCoordinateScale(record)) {
        float fx = 1.0f, fy = 1.0f;
        set.coordinateScale(&fx, &fy);
        // Dividing reverses scaled, so with a nonzero factor a value written through the setters
        // reads back as given.
        v.x /= double(fx);
        v.y /= double(fy);
    }
    return v;
}

}  // namespace

Parameters::~Parameters() = default;

void Parameters::resetToDefaults() {
    // Indexed, not a range loop: a derived hook may touch the records.
    for (Index i = 0; i < records.size(); ++i) {
        // The default is copied as a whole block, bypassing setDouble and setInt, so it is not
        // clamped.
        records[i].value = records[i].defaultValue;
        writeParam(i);
    }
}

void Parameters::readParam(Index) {}

void Parameters::writeParam(Index) {}

void Parameters::readAll() {
    // With the base hooks, this loop and the one in writeAll do nothing.
    for (Index i = 0; i < records.size(); ++i) readParam(i);
}

void Parameters::writeAll() {
    for (Index i = 0; i < records.size(); ++i) writeParam(i);
}

void Parameters::copyFrom(const Parameters& other) { *this = other; }

double Parameters::getDouble(Index index) { return records[index].value.getDouble(); }

int32_t Parameters::getInt(Index index) { return records[index].value.getInt(); }

bool Parameters::getBool(Index index) { return records[index].value.getBool(); }

RgbValue Parameters::getRgb(Index index) { return records[index].value.getRgb(); }

Double2DValue Parameters::getDouble2D(Index index) {
    return scaled(*this, records[index], records[index].value.getDouble2D());
}

std::string Parameters::getString(Index index) { return records[index].value.text; }

int Parameters::getReserved() { return 0; }

double Parameters::getDoubleAt(Index index, double) { return records[index].value.getDouble(); }

int32_t Parameters::getIntAt(Index index, double) { return records[index].value.getInt(); }

bool Parameters::getBoolAt(Index index, double) { return records[index].value.getBool(); }

RgbValue Parameters::getRgbAt(Index index, double) { return records[index].value.getRgb(); }

Double2DValue Parameters::getDouble2DAt(Index index, double) {
    return scaled(*this, records[index], records[index].value.getDouble2D());
}

std::string Parameters::getStringAt(Index index, double) { return records[index].value.text; }

int Parameters::getReservedAt() { return 0; }

void Parameters::setDouble(double value, Index index) {
    ParamRecord& r = records[index];
    // The limits are read as doubles from cell 0 of the record's minimum and maximum blocks.
    r.value.setDouble(clampMinimumFirst(value, r.minimum.getDouble(), r.maximum.getDouble()));
}

void Parameters::setInt(int32_t value, Index index) {
    ParamRecord& r = records[index];
    // The int limits are the first four bytes of cell 0 of those same blocks.
    r.value.setInt(clampMinimumFirst(value, r.minimum.getInt(), r.maximum.getInt()));
}

void Parameters::setBool(bool value, Index index) { records[index].value.setBool(value); }

void Parameters::setRgb(const RgbValue& value, Index index) { records[index].value.setRgb(value); }

void Parameters::setDouble2D(const Double2DValue& value, Index index) {
    // The record stores unscaled coordinates, so the value is divided by the scale before it is
    // stored.
    records[index].value.setDouble2D(unscaled(*this, records[index], value));
}

void Parameters::setString(const std::string& value, Index index) { records[index].value.text = value; }

void Parameters::setReserved() {}

// The timed forms touch memory directly; only the plain double and int setters clamp.
void Parameters::setDoubleAt(double value, Index index, double) { records[index].value.setDouble(value); }

void Parameters::setIntAt(int32_t value, Index index, double) { records[index].value.setInt(value); }

void Parameters::setBoolAt(bool value, Index index, double) { records[index].value.setBool(value); }

void Parameters::setRgbAt(const RgbValue& value, Index index, double) { records[index].value.setRgb(value); }

// The timed Double2D form still divides by the scale, just as setDouble2D does.
void Parameters::setDouble2DAt(const Double2DValue& value, Index index, double) {
    records[index].value.setDouble2D(unscaled(*this, records[index], value));
}

void Parameters::setStringAt(const std::string& value, Index index, double) {
    records[index].value.text = value;
}

void Parameters::setReservedAt() {}

void Parameters::setEnabled(bool, Index) {}

int Parameters::reservedQuery() { return 0; }

void Parameters::reservedHook() {}

// The base set has no scale. A derived set overriding this changes every Double2D read and write
// made through scaled and unscaled.
void Parameters::coordinateScale(float* x, float* y) {
    *x = 1.0f;
    *y = 1.0f;
}

}  // namespace ZQ::Host::Param
