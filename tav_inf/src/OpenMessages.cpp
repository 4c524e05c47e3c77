// Texts, captions and buttons of the record file layer's boxes. Each box leaves errno and the
// thread's last error as it found them (the access box then sets errno 54).
#include "tav_inf/OpenMessages.h"

#include "TavCor_Reg10/TavCor_Reg10.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/UserInterface.h"

#include <cerrno>
#include <cstring>

namespace tavinf {

namespace {

// kInUseText and kCodeNoSystemError share the value 800 but are used differently: the first is a
// text number, the second is compared against errno.
constexpr int kInUseText = 800;
constexpr int kErrorCaption = 1010;
// ShowErrorBox compares these with errno + 1000, so errno -200 gives 800 and -12 gives 988, and
// neither is shown.
constexpr int kCodeNoSystemError = 800;    // -200
constexpr int kCodeNotFoundReadOnly = 988; // -12
constexpr int kErrnoAccessShown = 54;

/// The system's text for a last error, at most `limit` characters; empty when it has none.
std::string SystemMessage(uint32_t error, size_t limit) {
    if (error == 0)
        return {};
    std::string text = platform::ErrorText(error);
    // When the platform gives back only "Error " followed by the number, it is treated as having
    // no text, so the caller's fallback wording is used instead.
    if (text == "Error " + std::to_string(error))
        return {};
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

std::string ErrnoText(int number) {
    // strerrordesc_np is a glibc call that returns null for an unknown number, and the fallback
    // text covers that case.
    const char* text = strerrordesc_np(number);
    return text ? text : "<unknown error>";
}

} // namespace

std::string ErrorCodeText(int number) {
    // For example, 800 gives "Intern Error 800 in Modul 0.".
    return "Intern Error " + std::to_string(number) + " in Modul 0.";
}

bool ShowInUsePrompt(std::string_view fullName) {
    // The caption falls back from the internal name to the program name, and then to an empty
    // text.
    const char* caption = NSYST_GetResInternalName();
    if (!caption)
        caption = NSYST_GetResPrgName();
    platform::MessageBoxRequest request;
    request.text = ErrorCodeText(kInUseText) + "\n" + std::string(fullName);
    request.caption = caption ? caption : "";
    request.buttons = platform::Buttons::RetryCancel;
    request.icon = platform::Icon::Question;
    request.modality = platform::Modality::Task;
    request.foreground = true;
    // Only Retry returns true; Cancel, or any other answer, means give up.
    return platform::userInterface().messageBox(request) == platform::Answer::Retry;
}

int ShowAccessBox(std::string_view slotDirectory, std::string_view fileName) {
    // The box is shown only when the slot directory is missing; if it exists, the function returns
    // -1 and shows nothing.
    if (platform::DirectoryExists(slotDirectory))
        return -1;
    const uint32_t savedLastError = platform::GetLastError();
    std::string message = SystemMessage(savedLastError, 511);
    if (message.empty())
        message = "Unknown access error occured.\n";
    platform::MessageBoxRequest request;
    // Directory and file name are joined with no separator in between, since slot directories end
    // in one.
    request.text = message + std::string(slotDirectory) + std::string(fileName) + "\n";
    request.caption = "Information";
    request.buttons = platform::Buttons::Ok;
    request.icon = platform::Icon::Warning;
    request.modality = platform::Modality::System;
    platform::userInterface().messageBox(request);
    // Showing the box may change the last error, so the saved one is put back.
    platform::SetLastError(savedLastError);
    errno = kErrnoAccessShown;
    return 0;
}

int ShowErrorBox(const char* fileName) {
    const int savedErrno = errno;
    const uint32_t savedLastError = platform::GetLastError();
    // An errno of 0 means there is nothing to report: no box, and 0 is returned.
    if (savedErrno == 0)
        return savedErrno;
    std::string mainText;
    if (savedErrno < 0) {
        // Negative errno values are layer codes shifted by 1000, so -5 is shown as "Intern Error
        // 995 in Modul 0.".
        const int number = savedErrno + 1000;
        if (number == kCodeNoSystemError || number == kCodeNotFoundReadOnly)
            return savedErrno;
        mainText = ErrorCodeText(number);
    } else if (savedErrno <= 34) {
        mainText = ErrorCodeText(savedErrno);
    } else {
        mainText = ErrnoText(savedErrno);
    }
    std::string systemMessage;
    if (savedLastError != 0) {
        systemMessage = SystemMessage(savedLastError, 255);
        if (systemMessage.empty())
            systemMessage = "Windows Error Message: " + std::to_string(savedLastError);
    }
    std::string body = "\n";
    body += mainText;
    body += '\n';
    if (!systemMessage.empty()) {
        body += systemMessage;
        body += '\n';
    }
    if (fileName) {
        body += '<';
        body += fileName;
        body += ">\n";
    }

    platform::MessageBoxRequest request;
    request.text = body;
    request.caption = ErrorCodeText(kErrorCaption);
    request.buttons = platform::Buttons::Ok;
    request.icon = platform::Icon::Warning;
    request.modality = platform::Modality::System;
    platform::userInterface().messageBox(request);
    platform::SetLastError(savedLastError);
    // Both errno and the last error are restored after the box, so callers can still read them.
    errno = savedErrno;
    return savedErrno;
}

} // namespace tavinf
