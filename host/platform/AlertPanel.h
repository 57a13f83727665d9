// Modal alert panels with the shape of the desktop panel calls. There is no
// window system here, so the default backend only reports the panel on
// standard error; tests install a backend of their own.
#pragma once

namespace ZQ::Platform {

enum class AlertPanelKind { Alert, Critical, Informational };

// What a panel answers: the button that closed it.
constexpr int AlertDefaultReturn = 1;
constexpr int AlertAlternateReturn = 0;
constexpr int AlertOtherReturn = -1;

class AlertBackend {
public:
    virtual ~AlertBackend() = default;
    // False when no application can be brought up to show panels.
    virtual bool applicationLoad() = 0;
    // The message is shown literally. A null default button means the panel's
    // own; a null alternate or other button means none.
    virtual int runPanel(AlertPanelKind kind, const char* title, const char* message,
                         const char* defaultButton, const char* alternateButton,
                         const char* otherButton) = 0;
};

// The backend in use; never null.
AlertBackend& alertBackend();

// Installs a backend (null: the default one) and answers the one installed
// before (null when that was the default). Meant for tests.
AlertBackend* setAlertBackend(AlertBackend* backend);

}  // namespace ZQ::Platform
