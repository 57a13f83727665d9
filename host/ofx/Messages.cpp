#include "host/ofx/Messages.h"

#include "host/ofx/Host.h"
#include "host/ofx/OfxNames.h"

namespace ZQ::Host::OFX {
namespace {

const char* messageType(MessageFlags flags) {
    if ((flags & MessageFlagYesNo) || ((flags & MessageFlagOk) && (flags & MessageFlagCancel)))
        return kOfxMessageQuestion;
    if (flags & MessageFlagWarning) return kOfxMessageWarning;
    if (flags & MessageFlagError) return kOfxMessageError;
    if (flags & MessageFlagInformation) return kOfxMessageMessage;
    if (flags & MessageFlagQuestion) return kOfxMessageQuestion;
    return kOfxMessageWarning;
}

}  // namespace

bool Host::canUseHostMessages() const {
    // The suite first: an adaptor that was never attached has no host to ask.
    return messageSuiteV2 && hostKind() != HostKindDaVinci;
}

MessageReply Host::showHostMessage(const char* text, const char* title, MessageFlags flags) const {
    (void)title;  // the host's message has no title
    const auto message = messageSuiteV2 ? messageSuiteV2->message : messageSuite ? messageSuite->message : nullptr;
    if (!message) return 0;
    // The text is the argument of "%s", so a per-cent sign in it is shown as it is.
    const OfxStatus status = message(effect, messageType(flags), "", "%s", text ? text : "");
    if (status == kOfxStatOK || status == kOfxStatReplyYes) return MessageReplyYes;
    if (status == kOfxStatReplyNo) return MessageReplyNo;
    return MessageReplyCancel;
}

}  // namespace ZQ::Host::OFX
