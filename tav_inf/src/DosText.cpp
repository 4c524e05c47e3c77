// Old headers were written with the DOS character set; only the German letters differ in the
// texts the program stored, so only they are turned.
#include "tav_inf/DosText.h"

#include "platform/Settings.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace tavinf {

namespace {

// Entries pair by position: kDos[k] becomes kWindows[k], and both tables hold the same seven
// bytes.
constexpr uint8_t kDos[] = {0x81, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1};
constexpr uint8_t kWindows[] = {0xFC, 0xE4, 0xC4, 0xF6, 0xD6, 0xDC, 0xDF};
constexpr unsigned kLanguageGerman = 0x07;
// The primary language is the low ten bits of a layout number; for example, 0x407 & 0x3FF is 0x07,
// German.
constexpr unsigned kPrimaryLanguageMask = 0x3FF;

// The loop bound uses sizeof kDos for both directions, which works because the tables are the same
// size; break stops at the first match, so each byte changes at most once.
void Translate(uint8_t* text, size_t size, const uint8_t* from, const uint8_t* to) {
    for (size_t i = 0; i < size; ++i)
        for (size_t k = 0; k < sizeof kDos; ++k)
            if (text[i] == from[k]) {
                text[i] = to[k];
                break;
            }
}

bool LocaleIsGerman() {
    // Only the first set, non-empty variable decides; for example, LC_ALL=C gives false even when
    // LANG is de_DE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string(value).starts_with("de");
    }
    return false;
}

bool KeyboardLayoutIsGerman() {
    const std::optional<std::string> layout =
        platform::SettingsStore::instance().getString(platform::Hive::User, "Keyboard Layout\\Preload", "1");
    // A missing or empty value "1" means not German.
    if (!layout || layout->empty())
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(layout->c_str(), &end, 16);
    // The whole value must be hexadecimal, so parsing has to end at the terminator; "00000407"
    // parses to 0x407, which is German.
    return end && *end == 0 && (value & kPrimaryLanguageMask) == kLanguageGerman;
}

enum Decision : int { kUndecided, kNo, kYes };
// The answer is shared by every caller; two first calls at once can both work it out, but they
// store the same answer.
std::atomic<int> g_decision{kUndecided};

} // namespace

void DosToWindows(uint8_t* text, size_t size) {
    Translate(text, size, kDos, kWindows);
}

void WindowsToDos(uint8_t* text, size_t size) {
    Translate(text, size, kWindows, kDos);
}

bool IsGermanUser() {
    return LocaleIsGerman() || KeyboardLayoutIsGerman();
}

bool ConvertOldTexts() {
    int decision = g_decision.load();
    if (decision == kUndecided) {
        decision = IsGermanUser() ? kYes : kNo;
        g_decision.store(decision);
    }
    return decision == kYes;
}

void ForgetOldTextDecision() {
    // The next ConvertOldTexts reads the locale and the keyboard layout again.
    g_decision.store(kUndecided);
}

} // namespace tavinf
