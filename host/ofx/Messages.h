// Messages put in front of the user, with buttons, and the button pressed.
#pragma once

namespace ZQ::Host::OFX {

// Which buttons a message offers and what kind it is.
using MessageFlags = unsigned int;
constexpr MessageFlags MessageFlagOk = 0x1;  // with MessageFlagSave: a Save button
constexpr MessageFlags MessageFlagYesNo = 0x2;
constexpr MessageFlags MessageFlagCancel = 0x4;
constexpr MessageFlags MessageFlagSave = 0x80;  // a "Don't Save" button
constexpr MessageFlags MessageFlagRevert = 0x100;
constexpr MessageFlags MessageFlagWarning = 0x1000;
constexpr MessageFlags MessageFlagError = 0x2000;
constexpr MessageFlags MessageFlagQuestion = 0x4000;
constexpr MessageFlags MessageFlagInformation = 0x8000;

using MessageReply = int;
constexpr MessageReply MessageReplyYes = 1;     // the default button, or the host said OK or yes
constexpr MessageReply MessageReplyCancel = 2;  // the other button, a failure, or nothing shown
constexpr MessageReply MessageReplyNo = 3;      // the alternate button, or the host said no

// A modal panel of our own; needs no host. Null texts count as empty.
MessageReply showCocoaAlert(const char* text, const char* title, MessageFlags flags);

}  // namespace ZQ::Host::OFX
