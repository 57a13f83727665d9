// The real bundle loaded into the test host with one instance whose
// parameters the effect itself described, so tests set them by script name
// as a host's user would.
#pragma once

#include <stdexcept>
#include <string>

#include "host/ofx/OfxNames.h"
#include "support/LoadedBundle.h"

namespace support {

struct QuirkBundle {
    QuirkBundle() {
        testhost::PropertySet in;
        in.setString(kOfxImageEffectPropContext, kOfxImageEffectContextFilter);
        if (b.call(kOfxImageEffectActionDescribeInContext, &in) != kOfxStatOK)
            throw std::runtime_error("the effect did not describe itself");
    }

    void set(const std::string& scriptName, double value) {
        testhost::Param* p = b.effect.params().param(scriptName);
        if (!p) throw std::runtime_error("no parameter " + scriptName);
        p->setNumbers({value});
    }

    LoadedBundle b{"Strobix"};
};

}  // namespace support
