/*
 * Holds the one host pointer that setHost stores and hostPointer returns.
 */
#include "host/ofx/EntryPoints.h"

namespace ZQ::Host::OFX {
namespace {
OfxHost* gHost = nullptr;
}

OfxHost* hostPointer() { return gHost; }

void setHost(OfxHost* host) { gHost = host; }

}  // namespace ZQ::Host::OFX

