// Widening and narrowing of real patterns: exact round trips for every class of 4-byte pattern.
#include "tav_inf/RealPattern.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

struct PatternCase {
    const char* label;
    uint32_t pattern;
};

const PatternCase kPatterns[] = {
    {"zero", 0x00000000u},         {"negative zero", 0x80000000u},
    {"one", 0x3F800000u},          {"minus 2.5", 0xC0200000u},
    {"large normal", 0x7F7FFFFFu}, {"small normal", 0x00800000u},
    {"denormal", 0x00000001u},     {"large denormal", 0x007FFFFFu},
    {"infinity", 0x7F800000u},     {"minus infinity", 0xFF800000u},
    {"quiet NaN", 0x7FC00000u},    {"signalling NaN", 0x7F800001u},
    {"text ABCD", 0x44434241u},    {"text with high bytes", 0xE1FC8194u},
};

TEST(RealPattern, NarrowingAWidenedPatternGivesBackTheSameBytes) {
    for (const PatternCase& c : kPatterns)
        EXPECT_EQ(tavinf::NarrowReal(tavinf::WidenReal(c.pattern)), c.pattern) << c.label;
}

TEST(RealPattern, WideningANormalRealKeepsItsValue) {
    for (float value : {1.0f, -2.5f, 3.14159f, 1.0e-30f, 6.5e37f, 20.3f, 990315.0f}) {
        const double widened = std::bit_cast<double>(tavinf::WidenReal(std::bit_cast<uint32_t>(value)));
        EXPECT_EQ(widened, double(value)) << value;
        EXPECT_EQ(std::bit_cast<float>(tavinf::NarrowReal(std::bit_cast<uint64_t>(double(value)))), value) << value;
    }
}

TEST(RealPattern, ZeroWidensToZeroAndTheBitsLandWhereTheFormatPutsThem) {
    EXPECT_EQ(tavinf::WidenReal(0), 0u);
    // Top exponent bit clear: the three bits behind it are set; the low three of 30 go to the low word.
    EXPECT_EQ(tavinf::WidenReal(0x00000007u), 0x3800000000000000ull | (7ull << 29));
    // Top exponent bit set: the three bits behind it stay clear.
    EXPECT_EQ(tavinf::WidenReal(0x40000000u), 0x4000000000000000ull);
}

} // namespace
