// Message output through the user interface, with the trace mirror.
#include "quillon/app/MessageOutput.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "TavCor_FileAccess20/FileAccessTrace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// Any kind other than error and information, unknown kinds included, gets the warning icon.
platform::Icon MessageKindIcon(int kind) {
    switch (kind) {
    case kMessageError:
        return platform::Icon::Error;
    case kMessageInformation:
        return platform::Icon::Information;
    default:
        return platform::Icon::Warning;
    }
}

platform::Answer MessageOutputV(platform::Buttons buttons, int kind, const char* format, va_list arguments) {
    // vsnprintf cuts at the buffer's end and always terminates: a long text is shortened, never overrun.
    char buffer[kMessageTextLimit + 1];
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    // A negative result marks a formatting error. The text is then empty instead of whatever the
    // buffer held.
    if (length < 0)
        buffer[0] = '\0';
    const std::string text(buffer);

    // With file-access tracing on, the same text goes to the trace as "caption:\n\ttext\n" before
    // the box is shown, so it is traced even while the box waits for an answer.
    if (getFileAccessTrace()) {
        std::string line;
        line.reserve(text.size() + 32);
        line.append(kQuillonCaption).append(":\n\t").append(text).append("\n");
        lfperrC(line);
    }

    // The box is task-modal and brought to the foreground. Its answer is returned unchanged.
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = kQuillonCaption;
    request.buttons = buttons;
    request.icon = MessageKindIcon(kind);
    request.modality = platform::Modality::Task;
    request.foreground = true;
    return platform::userInterface().messageBox(request);
}

// Each variadic wrapper starts and ends its own va_list, since MessageOutputV uses it up once.
platform::Answer MessageOutputButtons(platform::Buttons buttons, int kind, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    platform::Answer answer = MessageOutputV(buttons, kind, format, arguments);
    va_end(arguments);
    return answer;
}

// The one-button form, always Ok.
platform::Answer MessageOutput(int kind, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    platform::Answer answer = MessageOutputV(platform::Buttons::Ok, kind, format, arguments);
    va_end(arguments);
    return answer;
}
