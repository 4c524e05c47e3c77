// Finding the Cinema 4D R8 installation directory in a command line or path.
#include "veskadel/veskadel.h"

#include "platform/Encoding.h"
#include "veskadel/src/ExportGuard.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace {

/// The working buffer of the parser holds 260 characters with the terminator.
constexpr std::size_t kLongestText = 259;

/// Where the path in a command line begins: at a letter (a drive or a relative name), or at a leading
/// separator of a native or network path; quotes and blanks before it are skipped.
bool StartsPath(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '/' || c == '\\';
}

} // namespace

extern "C" {

VESKADEL_EXPORT int ParseCinema4DEx(const char* pattern, const char* text, char* out) {
    return veskadel::Guarded(1, [&] {
        if (!pattern || !text || !out)
            return 1;
        const std::string_view wanted = pattern;
        const std::size_t cut = std::min(wanted.find('\\'), wanted.size());
        std::string_view rest = text;
        while (!rest.empty() && !StartsPath(rest.front()))
            rest.remove_prefix(1);
        if (rest.size() > kLongestText || rest.size() < wanted.size())
            return 1;
        for (std::size_t at = 0; at + wanted.size() <= rest.size(); ++at) {
            if (platform::EqualsNoCase(rest.substr(at, wanted.size()), wanted)) {
                const std::size_t length = at + cut;
                std::memcpy(out, rest.data(), length);
                out[length] = '\0';
                return 0;
            }
        }
        return 1;
    });
}

VESKADEL_EXPORT int ParseCinema4D(const char* text, char* out) {
    return ParseCinema4DEx("R8\\CINEMA_4D.exe", text, out);
}

} // extern "C"
