// Expanding %NAME% references with the process environment.
#include "platform/Environment.h"

#include "platform/Encoding.h"

#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace platform {
namespace {

std::optional<std::string> Variable(const std::string& name) {
    // An exact-case name from getenv wins first. After that, the first environ entry whose name
    // matches under Windows-1252 case folding is used.
    if (const char* value = std::getenv(name.c_str()))
        return std::string(value);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view pair(*entry);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos && EqualsNoCase(pair.substr(0, equals), name))
            return std::string(pair.substr(equals + 1));
    }
    return std::nullopt;
}

} // namespace

std::string ExpandEnvironmentStrings(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('%', pos);
        // An opening "%" with no closing one is copied as literal text along with the rest.
        const size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, open - pos);
        const auto value =
            close > open + 1 ? Variable(Cp1252ToUtf8(text.substr(open + 1, close - open - 1))) : std::nullopt;
        if (!value) {
            // Not a reference: the first "%" stays, and the second may open the next one.
            out += '%';
            // For example, in "%X%Y%" with X unset, the output gets "%X" and then "%Y%" is tried.
            pos = open + 1;
            continue;
        }
        // Characters in the value that Windows-1252 lacks become '?'.
        out += Utf8ToCp1252(*value);
        pos = close + 1;
    }
    return out;
}

} // namespace platform
