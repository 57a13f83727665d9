// The plug-in's door: the host pointer, the record's set-host function and
// its main entry, generic over the effect class so that a bundle wraps any
// effect derived from the host adaptor.
#pragma once

#include <new>

#include "host/Exception.h"
#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"

namespace ZQ::Host::OFX {

// The only state kept between calls.
OfxHost* hostPointer();
void setHost(OfxHost* host);

template <class Effect>
OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle outArgs) {
    try {
        Effect object;
        try {
            object.attach(hostPointer(), static_cast<OfxImageEffectHandle>(const_cast<void*>(handle)), inArgs,
                          outArgs);
        } catch (const Error& error) {
            return error.status;
        }
        object.paramDescriptors = Effect::paramDescriptorTable;
        return object.dispatchAction(action);
    } catch (const Error& error) {
        return error.status;
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (...) {
        return kOfxStatErrFatal;
    }
}

template <class Effect>
constexpr OfxPlugin pluginRecord(const char* identifier) {
    return OfxPlugin{kOfxImageEffectPluginAPI, 1, identifier, 1, 0, &setHost, &mainEntry<Effect>};
}

}  // namespace ZQ::Host::OFX

// Marks the two exported functions; everything else stays hidden.
#define STROBIX_EXPORT extern "C" __attribute__((visibility("default")))
