// Compiling the test locales: into a private directory first, which is renamed into place whole, so
// test processes running at the same time never see half of it.
#include "tests/support/CompiledLocales.h"

#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace testsupport {

namespace {

struct LocaleSource {
    const char* name;
    const char* charmap;
};

constexpr LocaleSource kLocales[] = {
    {"de_DE", "ISO-8859-1"},
    {"de_DE.ISO-8859-15", "ISO-8859-15"},
    {"de_DE.CP850", "IBM850"},
};

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

bool Compile(const std::string& directory) {
    for (const LocaleSource& locale : kLocales) {
        std::string command = "localedef -i de_DE -f " + std::string(locale.charmap) + " " +
                              Quoted(directory + "/" + locale.name) + " >/dev/null 2>&1";
        // localedef warns about a charmap's details with exit status 1 but still writes the locale.
        int status = std::system(command.c_str());
        if (status == -1 || !std::filesystem::exists(directory + "/" + locale.name + "/LC_CTYPE"))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> CompiledLocales() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string final =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvelmoor-test-locales-" + std::to_string(getuid());
    if (std::filesystem::exists(final + "/de_DE.CP850/LC_CTYPE"))
        return final;
    std::error_code error;
    const std::string building = final + ".building-" + std::to_string(getpid());
    std::filesystem::create_directories(building, error);
    if (error || !Compile(building)) {
        std::filesystem::remove_all(building, error);
        return std::nullopt;
    }
    std::filesystem::rename(building, final, error);
    std::filesystem::remove_all(building, error); // another process was first
    if (!std::filesystem::exists(final + "/de_DE.CP850/LC_CTYPE"))
        return std::nullopt;
    return final;
}

} // namespace testsupport
