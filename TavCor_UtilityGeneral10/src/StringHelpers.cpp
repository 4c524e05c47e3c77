// Dates and the small string helpers of the product.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include "platform/Encoding.h"

#include <algorithm>
#include <cstdio>

std::string kgdate(int day, int month, int year) {
    // The 48 bytes hold even out-of-range numbers in full. For example, (7, 1, 12) gives
    // "07.01.0012".
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    return text;
}

std::string StringLaenge0(std::string_view text, size_t n) {
    return std::string(text.substr(0, n));
}

void StringGross(std::string& text, size_t n) {
    // Clamping to the length lets callers pass an `n` larger than the text.
    const size_t end = std::min(n, text.size());
    for (size_t i = 0; i < end; ++i)
        text[i] = static_cast<char>(platform::UpperCp1252(static_cast<unsigned char>(text[i])));
}
