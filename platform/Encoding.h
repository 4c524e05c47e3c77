// Conversions at the edges: the system's texts are Windows-1252, the disk, terminal and Qt UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Appends one code point (below 0x110000) as UTF-8: the suite's one encoder.
void AppendUtf8(std::string& out, char32_t c);

/// Windows-1252 to UTF-8. Never fails: the five bytes the code page leaves undefined map to the C1
/// controls U+0081, U+008D, U+008F, U+0090 and U+009D, as on Windows, and so survive the way back.
std::string Cp1252ToUtf8(std::string_view text);

/// UTF-8 to Windows-1252. A character the code page cannot hold, or a malformed sequence, becomes
/// "?"; `replaced` (when given) tells whether that happened, so the edge can say so.
std::string Utf8ToCp1252(std::string_view text, bool* replaced = nullptr);

/// UTF-16LE bytes (the registry editor's files, Windows' strings) to UTF-8 and back. A lone surrogate,
/// or malformed UTF-8, becomes U+FFFD; an odd last byte is no character.
std::string Utf16LeToUtf8(std::string_view bytes);
std::string Utf8ToUtf16Le(std::string_view text);

/// One byte of console code page 850 as Windows-1252 (characters without a counterpart become "?").
unsigned char Cp850ToCp1252(unsigned char c);
/// One byte of Windows-1252 as console code page 850.
unsigned char Cp1252ToCp850(unsigned char c);

/// Upper and lower case of a Windows-1252 byte, as the original's case-insensitive comparisons see it.
unsigned char UpperCp1252(unsigned char c);
unsigned char LowerCp1252(unsigned char c);
/// A Windows-1252 text in upper case.
std::string UpperCp1252(std::string_view text);

/// Case-insensitive comparison of two Windows-1252 texts.
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace platform
