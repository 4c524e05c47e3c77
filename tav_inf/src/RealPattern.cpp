// Widening and narrowing of real patterns.
#include "tav_inf/RealPattern.h"

namespace tavinf {

// Keeps the sign and the top exponent bit, inserts three filler bits (111 when that bit is clear,
// 000 when set), and shifts the other 30 bits down by three; for example 0x3F800000 becomes
// 0x3FF0000000000000, and zero stays zero.
uint64_t WidenReal(uint32_t pattern) {
    if (pattern == 0)
        return 0;
    const uint64_t sign = pattern >> 31;
    const uint64_t topExponent = (pattern >> 30) & 1;
    const uint64_t rest = pattern & 0x3FFFFFFFu;
    const uint64_t filler = topExponent ? 0 : 7;
    const uint64_t high = (sign << 31) | (topExponent << 30) | (filler << 27) | (rest >> 3);
    const uint64_t low = (rest & 7) << 29;
    return (high << 32) | low;
}

uint32_t NarrowReal(uint64_t pattern) {
    // Keeps the sign and top bit, drops the three bits below them and the low 29 bits without
    // rounding, so 0x3FF0000000000000 gives back 0x3F800000.
    const uint32_t high = static_cast<uint32_t>(pattern >> 32);
    const uint32_t low = static_cast<uint32_t>(pattern);
    const uint32_t signAndTop = high & 0xC0000000u;
    const uint32_t rest = ((high & 0x07FFFFFFu) << 3) | (low >> 29);
    return signAndTop | rest;
}

} // namespace tavinf
