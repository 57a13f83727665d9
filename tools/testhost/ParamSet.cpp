#include "tools/testhost/ParamSet.h"

#include "tools/testhost/Registry.h"

namespace testhost {
namespace {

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

}  // namespace testhost
