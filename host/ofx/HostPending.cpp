// Handlers whose behaviour arrives with the render path. Until then they
// answer "unsupported" so a host never takes a reply for work not done.
#include "host/Exception.h"
#include "host/ofx/Host.h"

namespace ZQ::Host::OFX {

OfxStatus Host::isIdentityAction() { return kOfxStatErrUnsupported; }
OfxStatus Host::renderAction() { return kOfxStatErrUnsupported; }
OfxStatus Host::getRegionOfDefinition() { return kOfxStatErrUnsupported; }
OfxStatus Host::getRegionsOfInterest() { return kOfxStatErrUnsupported; }

void Host::renderLayers(Params*, ImageLayer*, ImageLayer*, ImageLayer*, ImageLayer**, LayerSet*) {
    throw Error(kOfxStatErrUnsupported);
}
void Host::renderWithInputs(Params*, ImageLayer*, ImageLayer*, ImageLayer*, ImageLayer**, LayerSet*) {
    throw Error(kOfxStatErrUnsupported);
}

}  // namespace ZQ::Host::OFX
