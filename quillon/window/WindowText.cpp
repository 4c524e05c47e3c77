// Text conversions of the window.
#include "quillon/window/WindowText.h"

#include "platform/Encoding.h"
#include "quillon/app/MessageKeyTable.h"

QString FromCp1252(std::string_view text) {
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
