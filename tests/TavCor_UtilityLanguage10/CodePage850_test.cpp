// Console code page 850 to window code page 1252.
#include "TavCor_UtilityLanguage10/UtilityLanguage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage850, ConvertsUmlautsAndKeepsAscii) {
    // A repeated initialisation also returns 1.
    EXPECT_EQ(sys_init_key_tab(), 1);
    EXPECT_EQ(sys_init_key_tab(), 1);
    const std::string source = "M\x81ller \x84 \x94 \x8E \x99 \x9A Stra\xE1"
                               "e 100%";
    // The old content is replaced, not appended to.
    std::string destination = "old";
    AsciiTextToIso(source, destination);
    EXPECT_EQ(destination, "M\xFCller \xE4 \xF6 \xC4 \xD6 \xDC Stra\xDF"
                           "e 100%");
}

TEST(CodePage850, SameArgumentsConvertInPlace) {
    std::string text = "K\x84se";
    // Source and destination are the same object.
    AsciiTextToIso(text, text);
    EXPECT_EQ(text, "K\xE4se");
    std::string other = "\x81";
    sys_AsciiText2Iso(other);
    EXPECT_EQ(other, "\xFC");
}

} // namespace
