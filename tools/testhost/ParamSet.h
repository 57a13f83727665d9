// An effect's parameter set: its properties and its parameters, in definition order.
#pragma once

#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "host/ofx/OfxCore.h"
#include "tools/testhost/Param.h"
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

    // Throws std::invalid_argument on a duplicate name or an unknown type.
    Param& define(const std::string& type, const std::string& name);
    // Suite side: kOfxStatErrUnknown for an unknown type, kOfxStatErrExists for
    // a taken name; `out` is written only on success.
    OfxStatus tryDefine(const std::string& type, const std::string& name, Param*& out);
    Param* param(const std::string& name);  // null if none
    std::vector<std::string> names() const;  // definition order
    std::vector<std::string> types() const;  // definition order, parallel to names()

private:
    Param* find(const std::string& name) const;  // the caller holds mutex_

    PropertySet properties_;
    mutable std::shared_mutex mutex_;
    std::vector<std::unique_ptr<Param>> params_;  // never shrinks, so Param* stay valid
};

}  // namespace testhost
