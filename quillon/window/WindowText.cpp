// Text conversions of the window.
#include "quillon/window/WindowText.h"

#include "platform/Encoding.h"
#include "quillon/app/MessageKeyTable.h"

#include <algorithm>

QString FromCp1252(std::string_view text) {
    // Outside 0x80 to 0x9F the code page is Latin-1: most names need no detour through UTF-8.
    bool latin1 = std::none_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 && byte < 0xA0;
    });
    if (latin1)
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromStdString(platform::Cp1252ToUtf8(text));
}

std::string ToCp1252(const QString& text) {
    return platform::Utf8ToCp1252(text.toStdString());
}

QString MessageText(int category, uint32_t number) {
    return FromCp1252(GetMessageText(category, number));
}

QString MessageText(int category, uint32_t number, std::string_view arguments) {
    return FromCp1252(GetMessageText(category, number, arguments));
}
