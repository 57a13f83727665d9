// An effect's parameter set, knowing nothing of any host: records in the
// order the effect appended them, addressed by that position, with typed
// values held in memory. Host bindings derive from it and send the typed
// operations to their host instead.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/param/ParamRecord.h"

namespace ZQ::Host::Param {

class Parameters {
public:
    using Index = uint64_t;  // a record's position; never checked

    Parameters() = default;
    Parameters(const Parameters&) = default;
    Parameters& operator=(const Parameters&) = default;

    // --- virtual operations, in slot order ---
    virtual ~Parameters();
    virtual void resetToDefaults();
    virtual void savePreset(const char* path, const char* pluginName, const char* versionText);
    virtual void loadPreset(const char* path);
    virtual void readParam(Index index);
    virtual void writeParam(Index index);
    virtual void readAll();
    virtual void writeAll();
    virtual void copyFrom(const Parameters& other);

    virtual double getDouble(Index index);
    virtual int32_t getInt(Index index);
    virtual bool getBool(Index index);
    virtual RgbValue getRgb(Index index);
    virtual Double2DValue getDouble2D(Index index);
    virtual std::string getString(Index index);
    virtual int getReserved();
    virtual double getDoubleAt(Index index, double time);
    virtual int32_t getIntAt(Index index, double time);
    virtual bool getBoolAt(Index index, double time);
    virtual RgbValue getRgbAt(Index index, double time);
    virtual Double2DValue getDouble2DAt(Index index, double time);
    virtual std::string getStringAt(Index index, double time);
    virtual int getReservedAt();

    virtual void setDouble(double value, Index index);
    virtual void setInt(int32_t value, Index index);
    virtual void setBool(bool value, Index index);
    virtual void setRgb(const RgbValue& value, Index index);
    virtual void setDouble2D(const Double2DValue& value, Index index);
    virtual void setString(const std::string& value, Index index);
    virtual void setReserved();
    virtual void setDoubleAt(double value, Index index, double time);
    virtual void setIntAt(int32_t value, Index index, double time);
    virtual void setBoolAt(bool value, Index index, double time);
    virtual void setRgbAt(const RgbValue& value, Index index, double time);
    virtual void setDouble2DAt(const Double2DValue& value, Index index, double time);
    virtual void setStringAt(const std::string& value, Index index, double time);
    virtual void setReservedAt();

    virtual void setEnabled(bool enabled, Index index);
    virtual int reservedQuery();
    virtual void reservedHook();
    virtual void coordinateScale(float* x, float* y);

    std::vector<ParamRecord> records;

private:
    // Carried by every copy; nothing reads them yet.
    std::vector<std::map<uint64_t, ParamValue>> keyedValues_;
    std::vector<std::map<uint64_t, ParamValue>> keyedDefaults_;
    int64_t wideTag_ = 0;
    int32_t narrowTag_ = 0;
};

}  // namespace ZQ::Host::Param
