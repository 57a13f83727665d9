// An effect's parameter set. Only its handle and properties for now; the
// parameters themselves come with the parameter suite.
#pragma once

#include "host/ofx/OfxCore.h"
#include "tools/testhost/PropertySet.h"

namespace testhost {

class ParamSet {
public:
    ParamSet();
    ~ParamSet();
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }
    static ParamSet* fromHandle(OfxParamSetHandle h);  // null unless live

    PropertySet& properties() { return properties_; }

private:
    PropertySet properties_;
};

}  // namespace testhost
