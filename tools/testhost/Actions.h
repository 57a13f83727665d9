// Driving a plug-in: hand it the host and call its main entry with an action.
#pragma once

#include "host/ofx/OfxCore.h"
#include "tools/testhost/Effect.h"
#include "tools/testhost/PropertySet.h"
#include "tools/testhost/TestHost.h"

namespace testhost {

void setHost(const OfxPlugin& plugin, TestHost& host);  // a null setHost is skipped

// Either argument set may be null.
OfxStatus callAction(const OfxPlugin& plugin, const char* action, const void* handle = nullptr,
                     PropertySet* inArgs = nullptr, PropertySet* outArgs = nullptr);
OfxStatus callAction(const OfxPlugin& plugin, const char* action, Effect& effect,
                     PropertySet* inArgs = nullptr, PropertySet* outArgs = nullptr);

}  // namespace testhost
