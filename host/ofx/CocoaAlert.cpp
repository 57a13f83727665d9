/*
 * Shows a host message as a platform alert panel. The message flags choose the panel kind and the
 * button labels; the backend runs the panel; the button that was pressed becomes a yes, no or
 * cancel reply. If the backend does not load, or the flags ask for no answer button, nothing is
 * shown and the reply is cancel.
 */
#include "host/ofx/Messages.h"
#include "host/platform/AlertPanel.h"

namespace ZQ::Host::OFX {
namespace {

using Platform::AlertPanelKind;

// The tests run in order and the first match wins, so warning outranks error: warning plus error
// gives Alert, not Critical.
AlertPanelKind panelKind(MessageFlags flags) {
    if (flags & MessageFlagWarning) return AlertPanelKind::Alert;
    if (flags & MessageFlagError) return AlertPanelKind::Critical;
    if (flags & MessageFlagInformation) return AlertPanelKind::Informational;
    if (flags & MessageFlagQuestion) return AlertPanelKind::Alert;
    return AlertPanelKind::Informational;
}

}  // namespace

MessageReply showCocoaAlert(const char* text, const char* title, MessageFlags flags) {
    Platform::AlertBackend& panels = Platform::alertBackend();
    if (!panels.applicationLoad()) return MessageReplyCancel;

    const char* defaultButton = nullptr;  // the panel's own
    const char* alternateButton = nullptr;
    if (flags & MessageFlagYesNo) {
        defaultButton = "Yes";
        alternateButton = "No";
    } else if (!(flags & MessageFlagOk)) {
        return MessageReplyCancel;  // a message without an answer button is not shown
    }
    const char* otherButton = (flags & MessageFlagCancel) ? "Cancel" : nullptr;
    // Save replaces the alternate label even after YesNo, and with Ok also set it makes the
    // default button "Save".
    if (flags & MessageFlagSave) {
        alternateButton = "Don't Save";
        if (flags & MessageFlagOk) defaultButton = "Save";
    }
    // Revert is tested last, so it overrides the default label chosen by YesNo or Save.
    if (flags & MessageFlagRevert) defaultButton = "Revert";

    const int result = panels.runPanel(panelKind(flags), title ? title : "", text ? text : "",
                                       defaultButton, alternateButton, otherButton);
    if (result == Platform::AlertDefaultReturn) return MessageReplyYes;
    if (result == Platform::AlertAlternateReturn) return MessageReplyNo;
    // The other button, and any other result, both map to cancel.
    return MessageReplyCancel;
}

}  // namespace ZQ::Host::OFX
