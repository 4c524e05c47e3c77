// Texts between the program (cp1252) and Qt, and the numbered messages as Qt strings.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

/// A cp1252 text as a Qt string.
QString FromCp1252(std::string_view text);
/// A Qt string in cp1252; characters that cp1252 cannot hold become "?".
std::string ToCp1252(const QString& text);
/// A numbered message (category, number) as a Qt string.
QString MessageText(int category, uint32_t number);
/// A numbered message with "#"-separated arguments.
QString MessageText(int category, uint32_t number, std::string_view arguments);
