#include "host/platform/AlertPanel.h"

#include <atomic>
#include <cstdio>

namespace ZQ::Platform {
namespace {

// Nothing can be shown, so the panel is reported and closed as if dismissed.
class StderrBackend final : public AlertBackend {
public:
    bool applicationLoad() override { return true; }
    int runPanel(AlertPanelKind, const char* title, const char* message, const char*, const char*,
                 const char*) override {
        std::fprintf(stderr, "%s: %s\n", title ? title : "", message ? message : "");
        std::fflush(stderr);
        return AlertOtherReturn;
    }
};

StderrBackend defaultBackend;
std::atomic<AlertBackend*> installed{nullptr};  // null: the default

}  // namespace

AlertBackend& alertBackend() {
    AlertBackend* backend = installed.load();
    return backend ? *backend : defaultBackend;
}

AlertBackend* setAlertBackend(AlertBackend* backend) { return installed.exchange(backend); }

}  // namespace ZQ::Platform
