// The bundle's two exported functions: one plug-in, whatever the index.
#include "effect/QuirkPlugin.h"
#include "host/ofx/EntryPoints.h"

namespace {
constexpr OfxPlugin kRecord = ZQ::Host::OFX::pluginRecord<QuirkPluginOFX>("com.zentrolux.Strobix");
}

STROBIX_EXPORT OfxPlugin* OfxGetPlugin(int) { return const_cast<OfxPlugin*>(&kRecord); }

STROBIX_EXPORT int OfxGetNumberOfPlugins() { return 1; }
