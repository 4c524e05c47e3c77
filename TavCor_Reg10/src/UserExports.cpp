// The C exports for the logged-on user and its product user.
#include "TavCor_Reg10/TavReg.h"

#include "TavCor_Reg10/src/ProductSettings.h"
#include "TavCor_Reg10/src/UserAlias.h"
#include "platform/Identity.h"

namespace {

/// Copies a name into the caller's buffer; `length` carries the buffer size in and the characters
/// copied with the terminator (or the size needed) out.
bool CopyName(const std::string& name, char* buffer, int* length) {
    if (buffer == nullptr || length == nullptr || *length <= 0)
        return false;
    int needed = static_cast<int>(name.size()) + 1;
    if (!tavcor::CopyToBuffer(name, buffer, *length)) {
        *length = needed;
        return false;
    }
    *length = needed;
    return true;
}

} // namespace

extern "C" {

int NSYST_InitializeCADUser(void) {
    try {
        return platform::UserName().empty() ? 0 : 1;
    } catch (...) {
        return 0;
    }
}

int NSYST_GetUserName(char* buffer, int* length) {
    try {
        std::string account = platform::UserName();
        return !account.empty() && CopyName(account, buffer, length) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int NSYST_MapOSUserToCADUser(const char* osUser, char* buffer, int* length) {
    try {
        if (osUser == nullptr || *osUser == '\0')
            return 0;
        return CopyName(tavcor::ProductUserOf(osUser), buffer, length) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // extern "C"
