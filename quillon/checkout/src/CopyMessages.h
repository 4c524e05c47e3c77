// The boxes of the copy and removal operations: task-modal, in the foreground, with the program's
// caption.
#pragma once

#include "platform/UserInterface.h"

#include <string>

/// Asks with the given buttons and icon.
platform::Answer AskUser(void* owner, platform::Buttons buttons, platform::Icon icon, const std::string& text);

/// Shows `format` (one "%s" for `subject`, one for the last error's text) as an error with `buttons`.
/// The last error is kept.
platform::Answer ShowFailure(void* owner, const char* format, const std::string& subject,
                             platform::Buttons buttons = platform::Buttons::Ok);
