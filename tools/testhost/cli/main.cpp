// strobix-host: loads OpenFX bundles as a host does and drives them through
// their actions, printing what each answers; or renders frames through one.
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
#include "tools/testhost/cli/RenderOptions.h"
#include "tools/testhost/cli/RenderRun.h"
#include "tools/testhost/cli/Report.h"
#include "tools/testhost/cli/UsageError.h"

namespace {

// Returns 2, the exit status for a command line that cannot be used, so main can return usage()
// directly.
int usage() {
    std::fprintf(stderr,
                 "usage: strobix-host BUNDLE...\n"
                 "       strobix-host --search   (the bundles in OFX_PLUGIN_PATH and /usr/OFX/Plugins)\n"
                 "Loads each bundle, lists its plug-ins and runs them through load, describe,\n"
                 "describe in context, the instance actions and unload, printing what they describe.\n"
                 "\n"
                 "       strobix-host --render [OPTION]... BUNDLE\n"
                 "Renders frames through the bundle's first plug-in in the filter context and\n"
                 "writes them as image files, one progress line per frame:\n"
                 "  --frames FIRST-LAST   frames to render (default 0-11); the effect's time is the frame\n"
                 "  --input IMAGE         the Source image (default: a generated test card)\n"
                 "  --size WxH            the test card's size (default 640x360)\n"
                 "  --depth 8|16|32       bits per channel (default: the input's, 8 for the test card)\n"
                 "  --param NAME=VALUE    a parameter by its OpenFX name; repeatable\n"
                 "  --output PATTERN      #### is the frame number; the extension picks the format\n"
                 "                        (default out/frame.####.png)\n");
    return 2;
}

// Prints the action and its status on one line, then any messages; OK and reply default count as
// success.
bool runAction(testhost::TestHost& host, const OfxPlugin& plugin, const char* action, testhost::Effect& effect,
               testhost::PropertySet* in = nullptr, testhost::PropertySet* out = nullptr) {
    const OfxStatus status = testhost::callAction(plugin, action, effect, in, out);
    std::printf("  %-40s %s\n", action, testhost::statusName(status).c_str());
    cli::printMessages(host);
    return status == kOfxStatOK || status == kOfxStatReplyDefault;
}

// Runs every plug-in of one bundle through load, describe, describe in context, create instance,
// clip preferences, destroy instance and unload. Only a failed load makes it return false; other
// failures are printed and the sequence goes on.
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
        // Before the instance is made, Source is given RGBA 8-bit unmapped values and frames 0 to
        // 11; a plug-in without a Source clip skips this.
        if (testhost::Clip* source = filter.clip("Source")) {
            source->properties().setString(kOfxImageClipPropUnmappedComponents, kOfxImageComponentRGBA);
            source->properties().setString(kOfxImageClipPropUnmappedPixelDepth, kOfxBitDepthByte);
            source->properties().setDoubles(kOfxImageEffectPropFrameRange, {0, 11});
        }
        // Instance creation and the actions after it run whatever the earlier results were.
        runAction(host, plugin, kOfxActionCreateInstance, filter);
        testhost::PropertySet out;
        runAction(host, plugin, kOfxImageEffectActionGetClipPreferences, filter, nullptr, &out);
        // Each clip preference is printed as its first string value.
        for (const std::string& name : out.names())
            std::printf("    %-40s %s\n", name.c_str(), out.getString(name).c_str());
        runAction(host, plugin, kOfxActionDestroyInstance, filter);
        runAction(host, plugin, kOfxActionUnload, descriptor);
    }
    return ok;
}

// UsageError exits with 2; any other exception, such as from loading the bundle, exits with 1.
int render(const std::vector<std::string>& args) {
    try {
        return cli::renderFrames(cli::parseRenderOptions(args));
    } catch (const cli::UsageError& e) {
        std::fprintf(stderr, "strobix-host: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "strobix-host: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // --render anywhere on the line selects rendering, and every argument, --render included, goes
    // to the render option parser.
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--render") return render(args);
    std::vector<std::string> bundles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --search adds the bundles found and may be mixed with bundle paths.
        if (arg == "--search") {
            const char* env = std::getenv("OFX_PLUGIN_PATH");
            // /usr/OFX/Plugins is always searched, after OFX_PLUGIN_PATH when that is set.
            std::string dirs = env ? std::string(env) + ":/usr/OFX/Plugins" : "/usr/OFX/Plugins";
            for (const std::string& b : testhost::findBundles(dirs)) bundles.push_back(b);
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            bundles.push_back(arg);
        }
    }
    // Nothing to load, as when --search finds no bundles, is a usage error.
    if (bundles.empty()) return usage();
    int failures = 0;
    for (const std::string& path : bundles) {
        // An exception ends only its own bundle, so the later bundles still run.
        try {
            if (!drive(path)) ++failures;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
            ++failures;
        }
    }
    // 1 when any bundle failed to load a plug-in or threw.
    return failures ? 1 : 0;
}
