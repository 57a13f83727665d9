// One value block of a parameter record: three 8-byte number cells and a
// text. Which part holds the value depends on the record's type; the typed
// accessors touch only their own bytes and leave the rest of the block alone.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace ZQ::Host::Param {

struct RgbValue {
    double r = 0.0, g = 0.0, b = 0.0;
};

struct Double2DValue {
    double x = 0.0, y = 0.0;
};

struct ParamValue {
    unsigned char numbers[3][8] = {};
    std::string text;

    double getDouble(int cell = 0) const {
        double value;
        std::memcpy(&value, numbers[cell], sizeof value);
        return value;
    }
    void setDouble(double value, int cell = 0) { std::memcpy(numbers[cell], &value, sizeof value); }

    // The first four bytes of cell 0.
    int32_t getInt() const {
        int32_t value;
        std::memcpy(&value, numbers[0], sizeof value);
        return value;
    }
    void setInt(int32_t value) { std::memcpy(numbers[0], &value, sizeof value); }

    // The first byte of cell 0.
    bool getBool() const { return numbers[0][0] != 0; }
    void setBool(bool value) { numbers[0][0] = value ? 1 : 0; }

    RgbValue getRgb() const { return {getDouble(0), getDouble(1), getDouble(2)}; }
    void setRgb(const RgbValue& v) {
        setDouble(v.r, 0);
        setDouble(v.g, 1);
        setDouble(v.b, 2);
    }
    Double2DValue getDouble2D() const { return {getDouble(0), getDouble(1)}; }
    void setDouble2D(const Double2DValue& v) {
        setDouble(v.x, 0);
        setDouble(v.y, 1);
    }
};

}  // namespace ZQ::Host::Param
