/*
 * Routes an OFX action name to the matching Host member through a fixed table, matching names with
 * strcmp. A null or unknown action, or an OpenGL action with no OpenGL render suite, returns OK
 * without calling anything. Whatever the member throws becomes a status: an Error returns its own
 * status silently, and every other exception also posts a message to the host through whichever
 * message suite it offers.
 */
#include <cstring>
#include <new>
#include <string>

#include "host/Exception.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"

namespace ZQ::Host::OFX {
namespace {

// handler is a pointer to a Host member, so a row calls the member on whichever object
// dispatchAction runs on, with an effect's overrides taking effect.
struct ActionRow {
    const char* name;
    OfxStatus (Host::*handler)();
};

// Matched in this order; the first equal name wins.
const ActionRow kActions[] = {
    {kOfxActionDescribe, &Host::describe},
    {kOfxImageEffectActionDescribeInContext, &Host::describeInContext},
    {kOfxActionLoad, &Host::load},
    {kOfxActionUnload, &Host::unload},
    {kOfxActionPurgeCaches, &Host::purgeCaches},
    {kOfxActionSyncPrivateData, &Host::syncPrivateData},
    {kOfxActionCreateInstance, &Host::createInstance},
    {kOfxActionDestroyInstance, &Host::destroyInstance},
    {kOfxImageEffectActionIsIdentity, &Host::isIdentityAction},
    {kOfxImageEffectActionRender, &Host::renderAction},
    {kOfxImageEffectActionBeginSequenceRender, &Host::beginSequenceRender},
    {kOfxImageEffectActionEndSequenceRender, &Host::endSequenceRender},
    {kOfxImageEffectActionGetRegionOfDefinition, &Host::getRegionOfDefinition},
    {kOfxImageEffectActionGetRegionsOfInterest, &Host::getRegionsOfInterest},
    {kOfxImageEffectActionGetTimeDomain, &Host::getTimeDomain},
    {kOfxImageEffectActionGetFramesNeeded, &Host::getFramesNeeded},
    {kOfxImageEffectActionGetClipPreferences, &Host::getClipPreferences},
    {kOfxActionInstanceChanged, &Host::instanceChanged},
    {kOfxActionBeginInstanceChanged, &Host::beginInstanceChanged},
    {kOfxActionEndInstanceChanged, &Host::endInstanceChanged},
    {kOfxActionBeginInstanceEdit, &Host::beginInstanceEdit},
    {kOfxActionEndInstanceEdit, &Host::endInstanceEdit},
    {kOfxActionOpenGLContextAttached, &Host::openGLContextAttached},
    {kOfxActionOpenGLContextDetached, &Host::openGLContextDetached},
};

// These two are the only handlers that need the OpenGL render suite.
bool needsOpenGLSuite(OfxStatus (Host::*handler)()) {
    return handler == &Host::openGLContextAttached || handler == &Host::openGLContextDetached;
}

}  // namespace

void Host::postDispatchMessage(const char* type, const char* text) const {
    // The text is always the argument of "%s": a per-cent sign in it is no format.
    if (messageSuiteV2)
        messageSuiteV2->message(effect, type, "", "%s", text);
    else if (messageSuite)
        messageSuite->message(effect, type, "", "%s", text);
}

OfxStatus Host::dispatchAction(const char* action) {
    if (!action) return kOfxStatOK;
    const ActionRow* row = nullptr;
    for (const ActionRow& r : kActions) {
        if (std::strcmp(action, r.name) == 0) {
            row = &r;
            break;
        }
    }
    if (!row) return kOfxStatOK;
    // Skipping the call returns OK even though openGLContextAttached itself would reply with the
    // default status.
    if (needsOpenGLSuite(row->handler) && !openGLRenderSuite) return kOfxStatOK;

    try {
        return (this->*(row->handler))();
    } catch (const Error& error) {
        // An Error already carries a host status, so no message is posted.
        return error.status;
    } catch (const std::bad_alloc&) {
        postDispatchMessage(kOfxMessageError, "Out of memory!");
        return kOfxStatErrMemory;
    } catch (const std::string& text) {
        // A thrown string is shown as a plain message, not as an error.
        postDispatchMessage(kOfxMessageMessage, text.c_str());
        return kOfxStatErrUnknown;
    } catch (const std::exception& e) {
        postDispatchMessage(kOfxMessageError, e.what());
        return kOfxStatErrUnknown;
    } catch (...) {
        postDispatchMessage(kOfxMessageError, "Unknown internal error");
        return kOfxStatErrFatal;
    }
}

}  // namespace ZQ::Host::OFX
