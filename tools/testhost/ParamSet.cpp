/*
 * Keeps an effect's parameters in definition order and maps plug-in handles back to live sets.
 * tryDefine checks the type against the ParamTypes table before taking the exclusive lock, then
 * rejects a taken name and appends; define wraps it and throws with the status name. Lookups and
 * listings take the shared lock, and since params_ only grows, a returned Param* stays valid while
 * the set lives.
 */
#include "tools/testhost/ParamSet.h"

#include <mutex>
#include <stdexcept>

#include "tools/testhost/Registry.h"
#include "tools/testhost/Status.h"

namespace testhost {
namespace {

// Never deleted, so ParamSet destructors can always remove themselves from it.
HandleRegistry& liveParamSets() {
    static HandleRegistry* registry = new HandleRegistry;
    return *registry;
}

}  // namespace

ParamSet::ParamSet() { liveParamSets().add(this); }
ParamSet::~ParamSet() { liveParamSets().remove(this); }

ParamSet* ParamSet::fromHandle(OfxParamSetHandle h) {
    return h && liveParamSets().contains(h) ? reinterpret_cast<ParamSet*>(h) : nullptr;
}

// Linear scan returning the first match; tryDefine keeps names unique, so there is at most one.
Param* ParamSet::find(const std::string& name) const {
    for (const auto& p : params_)
        if (p->name() == name) return p.get();
    return nullptr;
}

// Defining "OfxParamTypeDouble" "gain" twice gives kOfxStatErrExists the second time and leaves
// `out` untouched. The type check makes the Param constructor's own throw unreachable here.
OfxStatus ParamSet::tryDefine(const std::string& type, const std::string& name, Param*& out) {
    if (!valueShape(type)) return kOfxStatErrUnknown;
    std::unique_lock<std::shared_mutex> lock(mutex_);
    if (find(name)) return kOfxStatErrExists;
    params_.push_back(std::make_unique<Param>(type, name));
    out = params_.back().get();
    return kOfxStatOK;
}

Param& ParamSet::define(const std::string& type, const std::string& name) {
    Param* defined = nullptr;
    const OfxStatus status = tryDefine(type, name, defined);
    if (status != kOfxStatOK)
        throw std::invalid_argument("define " + type + " \"" + name + "\": " + statusName(status));
    return *defined;
}

// Returns a raw pointer after the shared lock is released; it stays valid because params_ never
// drops entries.
Param* ParamSet::param(const std::string& name) {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    return find(name);
}

std::vector<std::string> ParamSet::names() const {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const auto& p : params_) names.push_back(p->name());
    return names;
}

std::vector<std::string> ParamSet::types() const {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    std::vector<std::string> types;
    for (const auto& p : params_) types.push_back(p->type());
    return types;
}

}  // namespace testhost
