// Arbitrary bytes as an uninstaller's command line: the application name never exceeds its limit and
// never holds more than the command line gave.
#include "veskadel/src/UninstallCommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view commandLine(reinterpret_cast<const char*>(bytes), size);
    const auto name = veskadel::ApplicationNameFromCommandLine(commandLine);
    if (name && (name->size() > veskadel::kMaxUninstallNameChars || name->size() > commandLine.size()))
        std::abort();
    return 0;
}
