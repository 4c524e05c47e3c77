// The DOS-to-Windows conversion of texts in old headers, applied only for German users.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavinf {

/// Changes the DOS bytes of the German letters (0x81, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1) to their
/// Windows bytes; every other byte stays.
void DosToWindows(uint8_t* text, size_t size);
/// The inverse of DosToWindows.
void WindowsToDos(uint8_t* text, size_t size);

/// Whether the user is German: the locale (LC_ALL, else LC_MESSAGES, else LANG) begins with "de",
/// or the first preloaded keyboard layout (HKCU "Keyboard Layout\Preload", value "1", a hexadecimal
/// layout such as "00000407") has German as its primary language.
bool IsGermanUser();

/// IsGermanUser, worked out once per process.
bool ConvertOldTexts();
/// Forgets the answer of ConvertOldTexts, so that the next call works it out again.
void ForgetOldTextDecision();

} // namespace tavinf
