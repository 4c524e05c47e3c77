// System error texts from the platform's error table.
#include "quillon/app/SystemErrorText.h"

#include "platform/LastError.h"

std::string SystemErrorText(uint32_t error) {
    std::string text = platform::ErrorText(error);
    // The platform names an error it has no text for "Error <n>"; callers expect the numbered fallback.
    if (text.empty() || text == "Error " + std::to_string(error))
        return "Windows Error Message: " + std::to_string(error);
    return text;
}

std::string GetSystemErrorText() {
    return SystemErrorText(platform::GetLastError());
}
