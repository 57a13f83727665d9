// Fetches a suite the way a plug-in does, through the host record.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/testhost/TestHost.h"

template <class Suite>
const Suite& fetch(testhost::TestHost& host, const char* name, int version = 1) {
    OfxHost* record = host.ofxHost();
    auto* suite = static_cast<const Suite*>(record->fetchSuite(record->host, name, version));
    if (!suite) throw std::runtime_error(std::string("suite not offered: ") + name);
    return *suite;
}
