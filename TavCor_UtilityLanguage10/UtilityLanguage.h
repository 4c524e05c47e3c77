// Numbered texts from the catalogues in texts/ (English and German) and the console-to-window
// code page conversion. Texts are returned in cp1252.
#pragma once

#include <string>
#include <string_view>

/// 0 for German, 1 for every other language. Follows the setting "Settings\InstalledLanguageLCID"
/// (user hive, then machine hive) when present: 1031 is German. Else the first of LC_ALL,
/// LC_MESSAGES, LANG that is set: German when it begins with "de".
int ll_get_language();

/// Line `line` of text `textNumber` in the user's language (a text the German catalogue lacks comes
/// from the English one), with its placeholders filled from `arguments`: a text holding the single
/// arguments each followed by "#" or the character 0x1E (a leading blank is ignored; see
/// SplitTextArguments in TextCatalogue.h). At most `size - 1` characters are returned (the callers'
/// buffers hold 256). A missing text or catalogue gives an empty string.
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
/// Prepares the conversion tables; called once at start-up (later calls do nothing). 1 when ready.
int sys_init_key_tab();

/// Where the catalogues (en.txt, de.txt; format in TextCatalogue.h) are read from: $TARVELMOOR_TEXTS
/// when set, else <program directory>/../share/tarvelmoor/texts. A catalogue that cannot be read there
/// is reported once on standard error.
std::string ll_catalogue_directory();
