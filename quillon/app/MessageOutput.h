// The program's message output: formats a text, mirrors it to the trace while the store's access
// trace is on, and shows it in a message box with the program's caption.
#pragma once

#include "platform/UserInterface.h"

#include <cstdarg>
#include <cstddef>

/// Caption of every message box of the program.
inline constexpr const char* kQuillonCaption = "Tarvelmoor Quillon";

/// Message kinds; any other value shows as a warning.
enum MessageKind : int {
    kMessageWarning = 0,
    kMessageError = 1,       ///< hand icon
    kMessageInformation = 2, ///< asterisk icon
};

/// Longest text a message box shows; longer texts are cut to this many characters.
inline constexpr size_t kMessageTextLimit = 2047;

/// The icon of a message kind.
platform::Icon MessageKindIcon(int kind);

/// Shows a printf-style text (cp1252) with an OK button: task-modal, in the foreground.
/// Returns the box's answer.
platform::Answer MessageOutput(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// As MessageOutput, with the buttons the caller asks for.
platform::Answer MessageOutputButtons(platform::Buttons buttons, int kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/// The va_list form of MessageOutputButtons.
platform::Answer MessageOutputV(platform::Buttons buttons, int kind, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));
