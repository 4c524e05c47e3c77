// Compiling the test locales into a directory of the test process's own (made by mkdtemp, removed when
// the process ends): a shared directory under a guessable name could hold locales that another user
// planted there, and the C library would parse them.
#include "tests/support/CompiledLocales.h"

#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>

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
    static const TempDir directory;
    static const bool compiled = Compile(directory.path());
    if (!compiled)
        return std::nullopt;
    return directory.path();
}

} // namespace testsupport
