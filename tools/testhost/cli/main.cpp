// strobix-host: loads OpenFX bundles as a host does and drives them through
// their actions, printing what each answers.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "host/ofx/OfxNames.h"
#include "tools/testhost/Actions.h"
#include "tools/testhost/Bundle.h"
#include "tools/testhost/Status.h"
#include "tools/testhost/TestHost.h"
#include "tools/testhost/cli/Report.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: strobix-host BUNDLE...\n"
                 "       strobix-host --search   (the bundles in OFX_PLUGIN_PATH and /usr/OFX/Plugins)\n"
                 "Loads each bundle, lists its plug-ins and runs them through load, describe,\n"
                 "describe in context, the instance actions and unload, printing what they describe.\n");
    return 2;
}

void printMessages(testhost::TestHost& host) {
    for (const testhost::Message& m : host.messages().all())
        std::printf("    message (suite v%d) %s: %s\n", m.suiteVersion, m.type.c_str(), m.text.c_str());
    host.messages().clear();
}

bool runAction(testhost::TestHost& host, const OfxPlugin& plugin, const char* action, testhost::Effect& effect,
               testhost::PropertySet* in = nullptr, testhost::PropertySet* out = nullptr) {
    const OfxStatus status = testhost::callAction(plugin, action, effect, in, out);
    std::printf("  %-40s %s\n", action, testhost::statusName(status).c_str());
    printMessages(host);
    return status == kOfxStatOK || status == kOfxStatReplyDefault;
}

bool drive(const std::string& path) {
    testhost::TestHost host;
    host.setName("com.zentrolux.strobix-host");
    testhost::Bundle bundle(path);
    const int count = bundle.pluginCount();
    std::printf("%s: %d plug-in%s\n", bundle.binaryPath().c_str(), count, count == 1 ? "" : "s");
    bool ok = true;
    for (int n = 0; n < count; ++n) {
        const OfxPlugin& plugin = *bundle.plugin(n);
        std::printf("plug-in %d: %s version %u.%u, API %s %d\n", n, plugin.pluginIdentifier,
                    plugin.pluginVersionMajor, plugin.pluginVersionMinor, plugin.pluginApi, plugin.apiVersion);
        testhost::setHost(plugin, host);
        testhost::Effect& descriptor = host.createEffect();
        // A plug-in that will not load has failed; the other answers are reported.
        ok &= runAction(host, plugin, kOfxActionLoad, descriptor);
        if (runAction(host, plugin, kOfxActionDescribe, descriptor)) cli::printPlugin(descriptor.properties());
        testhost::PropertySet in;
        in.setString(kOfxImageEffectPropContext, kOfxImageEffectContextFilter);
        // Described and then used as the instance, as its clips and parameters are the host's.
        testhost::Effect& filter = host.createEffect(kOfxImageEffectContextFilter);
        if (runAction(host, plugin, kOfxImageEffectActionDescribeInContext, filter, &in))
            cli::printClipsAndParameters(filter);
        if (testhost::Clip* source = filter.clip("Source")) {
            source->properties().setString(kOfxImageClipPropUnmappedComponents, kOfxImageComponentRGBA);
            source->properties().setString(kOfxImageClipPropUnmappedPixelDepth, kOfxBitDepthByte);
            source->properties().setDoubles(kOfxImageEffectPropFrameRange, {0, 11});
        }
        runAction(host, plugin, kOfxActionCreateInstance, filter);
        testhost::PropertySet out;
        runAction(host, plugin, kOfxImageEffectActionGetClipPreferences, filter, nullptr, &out);
        for (const std::string& name : out.names())
            std::printf("    %-40s %s\n", name.c_str(), out.getString(name).c_str());
        runAction(host, plugin, kOfxActionDestroyInstance, filter);
        runAction(host, plugin, kOfxActionUnload, descriptor);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> bundles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--search") {
            const char* env = std::getenv("OFX_PLUGIN_PATH");
            std::string dirs = env ? std::string(env) + ":/usr/OFX/Plugins" : "/usr/OFX/Plugins";
            for (const std::string& b : testhost::findBundles(dirs)) bundles.push_back(b);
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            bundles.push_back(arg);
        }
    }
    if (bundles.empty()) return usage();
    int failures = 0;
    for (const std::string& path : bundles) {
        try {
            if (!drive(path)) ++failures;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
