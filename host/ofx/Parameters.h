// The parameter set bound to one effect instance of an OpenFX host. Records
// are descriptions only: every typed get and set goes to the host's
// parameter, found anew on each call under the record's OFX name.
#pragma once

#include <string>

#include "host/ofx/OfxSuites.h"
#include "host/ofx/ParamDescriptor.h"
#include "host/ofx/PropertySetter.h"
#include "host/param/Parameters.h"

namespace ZQ::Host::OFX {

class Host;

// The name a record has in the host: the first script name its code's rows
// give, else the record's own name. Label and hint follow the same table.
std::string ofxParamName(const ParamDescriptor* table, const Param::ParamRecord& record);
std::string paramLabel(const ParamDescriptor* table, const Param::ParamRecord& record, bool rowColumnHost);
const char* paramHint(const ParamDescriptor* table, const Param::ParamRecord& record);

class Parameters : public Param::Parameters {
public:
    // Binds to `host` and asks the host whether it lays pages out in rows and columns.
    explicit Parameters(Host* host);
    Parameters(const Parameters& other) = default;

    std::string ofxParamName(Index index) const;
    // Throws Error when the host refuses the parameter set; a parameter the
    // host does not know gives a null handle.
    OfxParamHandle paramHandle(Index index) const;
    PropertySetter paramProperties(Index index) const;

    double getDouble(Index index) override;
    int32_t getInt(Index index) override;
    bool getBool(Index index) override;
    Param::RgbValue getRgb(Index index) override;
    Param::Double2DValue getDouble2D(Index index) override;
    std::string getString(Index index) override;
    double getDoubleAt(Index index, double time) override;
    int32_t getIntAt(Index index, double time) override;
    bool getBoolAt(Index index, double time) override;
    Param::RgbValue getRgbAt(Index index, double time) override;
    Param::Double2DValue getDouble2DAt(Index index, double time) override;
    std::string getStringAt(Index index, double time) override;

    void setDouble(double value, Index index) override;
    void setInt(int32_t value, Index index) override;
    void setBool(bool value, Index index) override;
    void setRgb(const Param::RgbValue& value, Index index) override;
    void setDouble2D(const Param::Double2DValue& value, Index index) override;
    void setString(const std::string& value, Index index) override;
    void setDoubleAt(double value, Index index, double time) override;
    void setIntAt(int32_t value, Index index, double time) override;
    void setBoolAt(bool value, Index index, double time) override;
    void setRgbAt(const Param::RgbValue& value, Index index, double time) override;
    void setDouble2DAt(const Param::Double2DValue& value, Index index, double time) override;
    void setStringAt(const std::string& value, Index index, double time) override;

    void setEnabled(bool enabled, Index index) override;

    // --- operations of its own, after the base's ---
    virtual void setKeyDouble(double value, Index index, double time);
    virtual void setKeyInt(int32_t value, Index index, double time);
    virtual void setKeyBool(bool value, Index index, double time);
    virtual void setKeyRgb(const Param::RgbValue& value, Index index, double time);
    virtual void setKeyDouble2D(const Param::Double2DValue& value, Index index, double time);
    virtual void setKeyString(const std::string& value, Index index, double time);

    Host* host;
    bool rowColumnHost = false;

private:
    OfxParamHandle lookUp(Index index, OfxPropertySetHandle* properties) const;
};

}  // namespace ZQ::Host::OFX
