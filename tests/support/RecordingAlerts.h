// An alert backend that records the panels it is asked to show and answers
// a scripted button. It is installed for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "host/platform/AlertPanel.h"

namespace support {

struct Panel {
    ZQ::Platform::AlertPanelKind kind;
    std::string title, message;  // "(null)" for a null pointer
    const char* defaultButton;  // null stays null, so "none" is told from ""
    const char* alternateButton;
    const char* otherButton;
};

class RecordingAlerts : public ZQ::Platform::AlertBackend {
public:
    RecordingAlerts() : previous_(ZQ::Platform::setAlertBackend(this)) {}
    ~RecordingAlerts() override { ZQ::Platform::setAlertBackend(previous_); }
    RecordingAlerts(const RecordingAlerts&) = delete;
    RecordingAlerts& operator=(const RecordingAlerts&) = delete;

    bool applicationLoad() override {
        ++loads;
        return loadable;
    }
    int runPanel(ZQ::Platform::AlertPanelKind kind, const char* title, const char* message,
                 const char* defaultButton, const char* alternateButton, const char* otherButton) override {
        panels.push_back({kind, orNull(title), orNull(message), defaultButton, alternateButton, otherButton});
        return answer;
    }

    bool loadable = true;
    int answer = ZQ::Platform::AlertDefaultReturn;
    int loads = 0;
    std::vector<Panel> panels;

private:
    static std::string orNull(const char* text) { return text ? text : "(null)"; }

    ZQ::Platform::AlertBackend* previous_;
};

}  // namespace support
