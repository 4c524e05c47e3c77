// Terminal character set from the locale, and the conversions of the terminal edge.
#include "platform/TerminalCharset.h"

#include "platform/Encoding.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

enum class Charset { Utf8, Cp850, Cp1252 };

Charset TerminalCharsetKind() {
    const std::string charset = TerminalCharset();
    if (charset == "CP850" || charset == "IBM850")
        return Charset::Cp850;
    if (charset == "CP1252" || charset == "WINDOWS1252" || charset == "ISO88591" || charset == "LATIN1")
        return Charset::Cp1252;
    return Charset::Utf8;
}

} // namespace

std::string TerminalCharset() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (locale == nullptr)
        return {};
    const char* dot = std::strchr(locale, '.');
    if (dot == nullptr)
        return {};
    std::string charset;
    for (const char* c = dot + 1; *c != '\0' && *c != '@'; ++c)
        if (*c != '-' && *c != '_')
            charset += static_cast<char>(UpperCp1252(static_cast<unsigned char>(*c)));
    return charset;
}

std::string Cp1252ToTerminal(std::string_view text) {
    switch (TerminalCharsetKind()) {
    case Charset::Cp850: {
        std::string converted(text);
        for (char& c : converted)
            c = static_cast<char>(Cp1252ToCp850(static_cast<unsigned char>(c)));
        return converted;
    }
    case Charset::Cp1252:
        return std::string(text);
    case Charset::Utf8:
        break;
    }
    return Cp1252ToUtf8(text);
}

std::string TerminalToCp1252(std::string_view text) {
    switch (TerminalCharsetKind()) {
    case Charset::Cp850: {
        std::string converted(text);
        for (char& c : converted)
            c = static_cast<char>(Cp850ToCp1252(static_cast<unsigned char>(c)));
        return converted;
    }
    case Charset::Cp1252:
        return std::string(text);
    case Charset::Utf8:
        break;
    }
    return Utf8ToCp1252(text);
}

} // namespace platform
