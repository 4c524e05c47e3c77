// Path limits of the file operations.
#include "quillon/checkout/src/PathLimits.h"

#include "platform/LastError.h"

// A path of 259 characters passes; one of 260 fails.
bool CheckPathLength(std::string_view path) {
    if (path.size() <= kPathLimit)
        return true;
    platform::SetLastError(platform::kErrorFilenameTooLong);
    return false;
}

bool CheckPathName(std::string_view path) {
    if (!CheckPathLength(path))
        return false;
    for (char c : path) {
        // The cast keeps bytes of 0x80 and above from reading as negative, so only 0x00 to 0x1F
        // are refused.
        if (static_cast<unsigned char>(c) < 0x20) {
            platform::SetLastError(platform::kErrorInvalidName);
            return false;
        }
    }
    return true;
}
