// A program that prints what the naming exports tell it, one "key=value" line each, for the naming
// tests. With REG10_PROBE_REWRITE set it then writes that text as the user's VersCorvaneProvider and
// asks for the registry base again. REG10_PROBE_SELF=delete or =replace first removes its own file
// (and puts another in its place), as a package upgrade does to a running program.
#include "TavCor_Reg10/TavCor_Reg10.h"
#include "platform/Settings.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

void PrintText(const char* key, const char* text) {
    std::printf("%s=%s\n", key, text ? text : "(none)");
}

void PrintRelease(const char* key) {
    int32_t major = -1;
    int32_t minor = -1;
    int result = NSYST_GetResRelease(&major, &minor);
    std::printf("%s=%d %d.%d\n", key, result, major, minor);
}

void ChangeOwnFile(const char* how) {
    char path[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", path, sizeof(path) - 1) <= 0 || ::unlink(path) != 0)
        std::exit(2);
    if (std::strcmp(how, "replace") == 0)
        std::ofstream(path) << "the upgraded program";
}

} // namespace

int main() {
    if (const char* how = std::getenv("REG10_PROBE_SELF"))
        ChangeOwnFile(how);
    PrintText("internal", NSYST_GetResInternalName());
    PrintText("program", NSYST_GetResPrgName());
    PrintRelease("release");
    const char* base = NSYST_GetResRegBaseStr();
    PrintText("regbase", base);
    PrintRelease("release_after");
    if (const char* rewrite = std::getenv("REG10_PROBE_REWRITE")) {
        platform::SettingsStore::instance().setString(
            platform::Hive::User, "Software\\Tarvelmoor\\ZidEdor FT\\1.0\\Settings", "VersCorvaneProvider", rewrite);
        const char* again = NSYST_GetResRegBaseStr();
        PrintText("regbase_again", again);
        std::printf("same_text=%d\n", base != nullptr && base == again);
    }
    return 0;
}
