// Boxes of the copy and removal operations.
#include "quillon/checkout/src/CopyMessages.h"

#include "platform/LastError.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"

#include <cstdio>
#include <vector>

// Shows task-modal boxes in the foreground with the program's caption. ShowFailure builds its text
// from a printf-style format, a subject and the system's text for the current last error, shows it
// through AskUser, and then puts the same last error back, so a caller can still read the cause of
// the failure after the box is closed.
platform::Answer AskUser(void* owner, platform::Buttons buttons, platform::Icon icon, const std::string& text) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = kQuillonCaption;
    box.buttons = buttons;
    box.icon = icon;
    box.modality = platform::Modality::Task;
    box.foreground = true;
    box.owner = owner;
    return platform::userInterface().messageBox(box);
}

platform::Answer ShowFailure(void* owner, const char* format, const std::string& subject, platform::Buttons buttons) {
    const uint32_t error = platform::GetLastError();
    const std::string reason = SystemErrorText(error);
    // The buffer holds the whole format, including its two "%s", plus both strings and the
    // terminator. That is always at least what snprintf writes, because each "%s" is replaced.
    std::vector<char> text(std::string_view(format).size() + subject.size() + reason.size() + 1);
    std::snprintf(text.data(), text.size(), format, subject.c_str(), reason.c_str());
    platform::Answer answer = AskUser(owner, buttons, platform::Icon::Error, text.data());
    // The box itself may change the last error, so the value read before it is restored.
    platform::SetLastError(error);
    return answer;
}
