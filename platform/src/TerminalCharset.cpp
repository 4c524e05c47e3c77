// Terminal character set from the C library's locale, and the conversions of the terminal edge.
#include "platform/TerminalCharset.h"

#include "platform/Encoding.h"

#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <optional>

namespace platform {

namespace {

constexpr const char* kWindows1252 = "WINDOWS-1252";

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The locale's own codeset name ("UTF-8", "ISO-8859-15", "IBM850"), or empty for the C locale or one
// that is not installed. The process's global locale is left alone: setlocale would change how
// <cctype> treats the cp1252 bytes everywhere else.
std::string ResolveCodeset() {
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return {};
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    if (codeset == "ANSI_X3.4-1968")
        return {};
    return codeset;
}

// Resolving a locale reads its files; it is done again only when the environment that names it changed.
std::string LocaleCodeset() {
    static std::mutex mutex;
    static std::optional<std::string> cachedFor;
    static std::string cached;
    std::string key;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"})
        key.append(EnvironmentValue(name)).push_back('\n');
    std::lock_guard lock(mutex);
    if (cachedFor != key) {
        cached = ResolveCodeset();
        cachedFor = key;
    }
    return cached;
}

std::string Normalised(std::string_view codeset) {
    std::string name;
    for (char c : codeset)
        if (c != '-' && c != '_')
            name += static_cast<char>(UpperCp1252(static_cast<unsigned char>(c)));
    return name;
}

bool IsUtf8(std::string_view codeset) {
    return codeset.empty() || Normalised(codeset) == "UTF8";
}

bool IsCp1252(std::string_view codeset) {
    const std::string name = Normalised(codeset);
    return name == "CP1252" || name == "WINDOWS1252";
}

// iconv from one set into another; an input character the target cannot hold, or a malformed one,
// becomes "?" and the conversion goes on. Nothing when iconv does not know one of the sets.
std::optional<std::string> Convert(const std::string& to, const std::string& from, std::string_view text) {
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    out.reserve(text.size() * 2);
    std::string input(text);
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPosition = buffer;
        size_t outLeft = sizeof buffer;
        size_t done = iconv(converter, &in, &inLeft, &outPosition, &outLeft);
        out.append(buffer, static_cast<size_t>(outPosition - buffer));
        if (done != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: one input byte cannot be shown.
        out += '?';
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    return out;
}

} // namespace

std::string TerminalCharset() {
    return Normalised(LocaleCodeset());
}

std::string Cp1252ToTerminal(std::string_view text) {
    const std::string codeset = LocaleCodeset();
    if (IsCp1252(codeset))
        return std::string(text);
    if (!IsUtf8(codeset))
        if (std::optional<std::string> converted = Convert(codeset, kWindows1252, text))
            return *converted;
    return Cp1252ToUtf8(text);
}

std::string TerminalToCp1252(std::string_view text) {
    const std::string codeset = LocaleCodeset();
    if (IsCp1252(codeset))
        return std::string(text);
    if (!IsUtf8(codeset))
        if (std::optional<std::string> converted = Convert(kWindows1252, codeset, text))
            return *converted;
    return Utf8ToCp1252(text);
}

} // namespace platform
