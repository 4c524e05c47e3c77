// Dates and the small string helpers.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include <gtest/gtest.h>

namespace {

TEST(Kgdate, PadsDayMonthAndYear) {
    EXPECT_EQ(kgdate(1, 2, 2009), "01.02.2009");
    EXPECT_EQ(kgdate(31, 12, 999), "31.12.0999");
}

TEST(StringLaenge0, CutsOnlyLongerTexts) {
    EXPECT_EQ(StringLaenge0("Projekt", 3), "Pro");
    EXPECT_EQ(StringLaenge0("ab", 5), "ab");
    EXPECT_EQ(StringLaenge0("ab", 0), "");
}

TEST(StringGross, UpperCasesCp1252WithinTheCount) {
    std::string text = "stra\xDF"
                       "e \xE4\xF6\xFC \xFF x";
    StringGross(text, text.size() - 1);
    // Sharp s has no single upper-case letter in cp1252; y diaeresis becomes 0x9F; the last byte is beyond n.
    EXPECT_EQ(text, "STRA\xDF"
                    "E \xC4\xD6\xDC \x9F x");

    std::string shortText = "ab";
    StringGross(shortText, 10);
    EXPECT_EQ(shortText, "AB");
}

} // namespace
