// Handlers whose behaviour arrives with the parameter model and the render
// path. Until then they answer "unsupported" so a host never takes a reply
// for work that was not done.
#include "host/Exception.h"
#include "host/ofx/Host.h"

namespace ZQ::Host::OFX {

OfxStatus Host::describe() { return kOfxStatErrUnsupported; }
OfxStatus Host::describeInContext() { return kOfxStatErrUnsupported; }
OfxStatus Host::isIdentityAction() { return kOfxStatErrUnsupported; }
OfxStatus Host::renderAction() { return kOfxStatErrUnsupported; }
OfxStatus Host::getRegionOfDefinition() { return kOfxStatErrUnsupported; }
OfxStatus Host::getRegionsOfInterest() { return kOfxStatErrUnsupported; }
OfxStatus Host::getTimeDomain() { return kOfxStatErrUnsupported; }
OfxStatus Host::getFramesNeeded() { return kOfxStatErrUnsupported; }
OfxStatus Host::getClipPreferences() { return kOfxStatErrUnsupported; }
OfxStatus Host::instanceChanged() { return kOfxStatErrUnsupported; }

Parameters* Host::createParameters() { throw Error(kOfxStatErrUnsupported); }
Parameters* Host::cloneParameters(const Parameters&) { throw Error(kOfxStatErrUnsupported); }

void Host::renderLayers(Params*, ImageLayer*, ImageLayer*, ImageLayer*, ImageLayer**, LayerSet*) {
    throw Error(kOfxStatErrUnsupported);
}
void Host::renderWithInputs(Params*, ImageLayer*, ImageLayer*, ImageLayer*, ImageLayer**, LayerSet*) {
    throw Error(kOfxStatErrUnsupported);
}

}  // namespace ZQ::Host::OFX
