/*
 * Thin wrappers that drive a plug-in record: setHost hands over the test host's OfxHost, and
 * callAction passes the action name, the handle and the raw handles of the argument sets to
 * mainEntry.
 */
#include "tools/testhost/Actions.h"

#include <stdexcept>

namespace testhost {

void setHost(const OfxPlugin& plugin, TestHost& host) {
    if (plugin.setHost) plugin.setHost(host.ofxHost());
}

OfxStatus callAction(const OfxPlugin& plugin, const char* action, const void* handle,
                     PropertySet* inArgs, PropertySet* outArgs) {
    // A record without mainEntry can run no action, so this throws instead of answering a status.
    if (!plugin.mainEntry) throw std::logic_error("plug-in record without a main entry");
    return plugin.mainEntry(action, handle, inArgs ? inArgs->handle() : nullptr,
                            outArgs ? outArgs->handle() : nullptr);
}

OfxStatus callAction(const OfxPlugin& plugin, const char* action, Effect& effect,
                     PropertySet* inArgs, PropertySet* outArgs) {
    return callAction(plugin, action, effect.handle(), inArgs, outArgs);
}

}  // namespace testhost
