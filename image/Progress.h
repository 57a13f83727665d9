// Where a pixel loop reports how far its band has come. A report may throw
// ZQ::Interrupted when the host asked to stop; rows written stay written.
#pragma once

#include <cstdint>

#include "host/ofx/Host.h"

namespace ZQ::Image {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setProgress(int64_t done, int64_t total) = 0;
};

// Built on a band's stack; only the action's own thread (tag 0) reaches the host.
class HostProgress : public Progress {
public:
    HostProgress(Host::OFX::Host* host, int64_t threadTag) : host(host), threadTag(threadTag) {}
    void setProgress(int64_t done, int64_t total) override;

    Host::OFX::Host* host;
    int64_t threadTag;
};

}  // namespace ZQ::Image
