// Conversion of console code page 850 text to the window code page 1252.
#include "TavCor_UtilityLanguage10/UtilityLanguage.h"

#include "platform/Encoding.h"

#include <array>
#include <mutex>

namespace {

using ConversionTable = std::array<unsigned char, 256>;

const ConversionTable& Cp850To1252Table() {
    static std::once_flag once;
    static ConversionTable table;
    // call_once fills the table exactly once, even when several threads ask for it first at the
    // same time.
    std::call_once(once, [] {
        for (size_t c = 0; c < table.size(); ++c)
            table[c] = platform::Cp850ToCp1252(static_cast<unsigned char>(c));
    });
    return table;
}

} // namespace

void AsciiTextToIso(const std::string& source, std::string& destination) {
    const ConversionTable& table = Cp850To1252Table();
    // The result is built in a separate string so that `source` and `destination` may be the same
    // string, as sys_AsciiText2Iso passes them.
    std::string converted(source.size(), '\0');
    for (size_t i = 0; i < source.size(); ++i)
        converted[i] = static_cast<char>(table[static_cast<unsigned char>(source[i])]);
    destination = std::move(converted);
}

void sys_AsciiText2Iso(std::string& text) {
    AsciiTextToIso(text, text);
}

int sys_init_key_tab() {
    // Building the table now saves that work on the first conversion.
    Cp850To1252Table();
    return 1;
}
