// Loads libsmbclient at run time and looks its functions up. The library stays loaded: Samba's
// libraries do not unload cleanly, and a provider may be asked again.
#include "platform/src/resources/SmbClientLibrary.h"

#include "platform/LastError.h"

#include <dlfcn.h>

namespace platform {

std::optional<SmbClientFunctions> LoadSmbClient(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(kErrorBadNetPath);
        return std::nullopt;
    }
    SmbClientFunctions functions;
    bool complete = true;
#define TARVELMOOR_SMB_CLIENT_LOOKUP(name)                                                                             \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                        \
    complete = complete && functions.name != nullptr;
    TARVELMOOR_SMB_CLIENT_FUNCTIONS(TARVELMOOR_SMB_CLIENT_LOOKUP)
#undef TARVELMOOR_SMB_CLIENT_LOOKUP
    if (!complete) {
        dlclose(handle);
        SetLastError(kErrorBadNetPath);
        return std::nullopt;
    }
    return functions;
}

const SmbClientFunctions* SmbClient() {
    static const std::optional<SmbClientFunctions> functions = LoadSmbClient(kSmbClientLibrary);
    if (!functions) {
        SetLastError(kErrorBadNetPath);
        return nullptr;
    }
    return &*functions;
}

} // namespace platform
