// The folder picker export, on the user interface's folder picker.
#include "veskadel/veskadel.h"

#include "platform/UserInterface.h"
#include "veskadel/src/ExportGuard.h"

#include <cstring>
#include <string>

namespace {

/// The caller's buffer holds 260 characters with the terminator.
constexpr std::size_t kLongestPath = 259;

/// Only a path a file system can hold may be confirmed: not empty, a ':' nowhere but second, and short
/// enough for the caller's buffer.
bool CanBeConfirmed(const std::string& path) {
    if (path.empty() || path.size() > kLongestPath)
        return false;
    const std::size_t colon = path.find(':');
    return colon == std::string::npos || (colon == 1 && path.find(':', 2) == std::string::npos);
}

} // namespace

extern "C" {

VESKADEL_EXPORT int TavSelectDir(void* ownerWindow, const char* title, const char* initialDir, char* out,
                                 int noNewFolderButton) {
    return veskadel::Guarded(0, [&] {
        if (!out)
            return 0;
        // The picker cannot grey out its OK button, so a pick that OK would not have accepted is asked again.
        for (;;) {
            const auto picked = platform::userInterface().pickFolder(
                ownerWindow, title ? title : "", initialDir ? initialDir : "", noNewFolderButton == 0);
            if (!picked)
                return 0;
            if (CanBeConfirmed(*picked)) {
                std::memcpy(out, picked->c_str(), picked->size() + 1);
                return 1;
            }
        }
    });
}

} // extern "C"
