// A test host with one of the built bundles loaded and handed the host, as a
// host does before its first action.
#pragma once

#include <string>
#include <vector>

#include "tools/testhost/Actions.h"
#include "tools/testhost/Bundle.h"
#include "tools/testhost/TestHost.h"

namespace support {

inline std::string bundlePath(const std::string& name) {
    return std::string(STROBIX_BUNDLE_DIR) + "/" + name + ".ofx.bundle";
}

struct LoadedBundle {
    explicit LoadedBundle(const std::string& name) : bundle(bundlePath(name)), plugin(*bundle.plugin(0)) {
        testhost::setHost(plugin, host);
    }

    OfxStatus call(const char* action, testhost::PropertySet* in = nullptr, testhost::PropertySet* out = nullptr) {
        return testhost::callAction(plugin, action, effect, in, out);
    }

    testhost::TestHost host;
    testhost::Bundle bundle;
    OfxPlugin& plugin;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
};

}  // namespace support
