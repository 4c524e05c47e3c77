// Self-registration of components through dlopen.
#include "veskadel/src/ComponentRegistration.h"

#include "veskadel/src/ErrorChannel.h"

#include "platform/ProductPath.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace veskadel {

// RTLD_NOW makes a library with unresolved symbols fail to load, so it is skipped. The library is
// closed again once its entry returns, and that entry's result is ignored.
void DllSelfRegister(const std::string& productPath) {
    DebugOutput("<-DllSelfRegister(" + productPath + ")\n");
    if (void* library = dlopen(platform::ToNativePath(productPath).c_str(), RTLD_NOW | RTLD_LOCAL)) {
        DebugOutput("--LoadLibary succeeded\n");
        using RegisterServer = long (*)();
        auto entry = reinterpret_cast<RegisterServer>(dlsym(library, "DllRegisterServer"));
        DebugOutput("--Registration succeeded\n");
        if (entry)
            entry();
        dlclose(library);
    }
    DebugOutput("->DllSelfRegister(" + productPath + ")\n");
}

void RegisterComponents(std::string_view directory) {
    // A descriptor of the working directory brings it back whatever the length of its path.
    const int previous = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the chdir fails, the components are still tried through the full path built from the
    // directory.
    const bool entered = chdir(platform::ToNativePath(directory).c_str()) == 0;
    // A trailing slash or backslash means no backslash is added. For example, "dir" gives
    // "dir\TavPilot_Ctrl20.ocx".
    const bool separated = !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
    for (const char* component : kRegisteredComponents)
        DllSelfRegister(std::string(directory) + (separated ? "" : "\\") + component);
    // The old directory is restored only when the chdir succeeded, and the descriptor is closed
    // either way.
    if (previous >= 0) {
        if (entered)
            (void)!fchdir(previous);
        close(previous);
    }
}

} // namespace veskadel
