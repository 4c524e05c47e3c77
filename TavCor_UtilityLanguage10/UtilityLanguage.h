// Numbered texts from the catalogues in texts/ (English and German) and the console-to-window
// code page conversion. Texts are returned in cp1252.
#pragma once

#include <string>
#include <string_view>

/// 0 for German, non-zero for every other language. Follows the setting
/// "Settings\InstalledLanguageLCID" when present, else LANG / LC_MESSAGES / LC_ALL.
int ll_get_language();

/// Line `line` of text `textNumber`, with its placeholders filled from `arguments`: a text holding
/// the single arguments each followed by "#" or the character 0x1E (a leading blank is ignored).
/// At most `size - 1` characters are returned (the callers' buffers hold 256). A missing text gives
/// an empty string.
std::string ll_getTextZeile(int textNumber, int line, size_t size, std::string_view arguments);

/// The product's string object as far as the callers use it.
class CCorString {
public:
    /// Loads line `line` of text `number`, wrapped to lines of at most `width` characters.
    bool GetCorplotText(int number, int line, int width);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

/// Console code page (850) to window code page (1252). Equal arguments convert in place.
void AsciiTextToIso(const std::string& source, std::string& destination);
void sys_AsciiText2Iso(std::string& text);
/// Prepares the conversion tables; called once at start-up (later calls do nothing).
void sys_init_key_tab();

/// Where the catalogues are read from: $TARVELMOOR_TEXTS when set, else the texts/ folder
/// installed beside the library, else the source tree's.
std::string ll_catalogue_directory();
