// Windows-1252, code page 850 and UTF-8 conversions and the case of Windows-1252 letters.
#include "platform/Encoding.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(Encoding, Cp1252ToUtf8UsesTheCodePageNotLatin1) {
    const struct {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"abc", "abc"},
        {"\x80", "\xE2\x82\xAC"},         // euro sign
        {"\x8A\x9F", "\xC5\xA0\xC5\xB8"}, // S with caron, Y with diaeresis
        {"\x93x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},
        {"\xE4\xF6\xFC\xDF", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // undefined: C1 controls
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    }
}

TEST(Encoding, EveryByteRoundTrips) {
    for (int c = 1; c < 256; ++c) {
        const std::string byte(1, static_cast<char>(c));
        bool replaced = true;
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(byte), &replaced), byte) << c;
        EXPECT_FALSE(replaced) << c;
    }
}

TEST(Encoding, WhatTheCodePageCannotHoldBecomesAQuestionMarkAndSaysSo) {
    const struct {
        std::string utf8;
        std::string cp1252;
    } cases[] = {
        {"\xE4\xB8\xAD", "?"},         // a CJK character
        {"x\xF0\x9F\x98\x80y", "x?y"}, // outside the basic plane
        {"\xC3", "?"},                 // truncated sequence
        {"\xC3(", "?("},               // lead byte without continuation
        {"\xC0\xAF", "??"},            // overlong slash
        {"\xED\xA0\x80", "?"},         // surrogate
        {"\xFF", "?"},                 // never valid
        {"\xC2\x80", "?"},             // a C1 control the code page does not hold
        {"\xEF\xBF\xBD", "?"},         // the replacement character itself
    };
    for (const auto& c : cases) {
        bool replaced = false;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &replaced), c.cp1252);
        EXPECT_TRUE(replaced);
    }
}

TEST(Encoding, ConsoleCodePage850MapsToTheWindowCodePage) {
    const struct {
        unsigned char cp850;
        unsigned char cp1252;
    } cases[] = {
        {'A', 'A'},   {0x84, 0xE4}, {0x94, 0xF6}, {0x81, 0xFC}, {0x8E, 0xC4}, {0x99, 0xD6},
        {0x9A, 0xDC}, {0xE1, 0xDF}, {0x82, 0xE9}, {0x9C, 0xA3}, {0x9F, 0x83}, {0xF8, 0xB0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp850ToCp1252(c.cp850), c.cp1252);
        EXPECT_EQ(Cp1252ToCp850(c.cp1252), c.cp850);
    }
    EXPECT_EQ(Cp850ToCp1252(0xB3), '?'); // box drawing has no window counterpart
    EXPECT_EQ(Cp1252ToCp850(0x80), '?'); // nor has the euro sign a console one
    for (int c = 0; c < 256; ++c) {
        const unsigned char mapped = Cp850ToCp1252(static_cast<unsigned char>(c));
        if (mapped != '?') {
            EXPECT_EQ(Cp1252ToCp850(mapped), c) << c;
        }
    }
}

TEST(Encoding, CaseOfWindows1252Letters) {
    const struct {
        unsigned char lower;
        unsigned char upper;
    } pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0xE4, 0xC4}, {0xE9, 0xC9}, {0xFE, 0xDE},
                 {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
    for (const auto& p : pairs) {
        EXPECT_EQ(UpperCp1252(p.lower), p.upper);
        EXPECT_EQ(LowerCp1252(p.upper), p.lower);
    }
    for (const unsigned char unchanged : std::string("1_\xDF\xF7\xD7\xB5")) { // sharp s, signs, micro
        EXPECT_EQ(UpperCp1252(unchanged), unchanged);
        EXPECT_EQ(LowerCp1252(unchanged), unchanged);
    }
    EXPECT_TRUE(EqualsNoCase("Data.CFG", "data.cfg"));
    EXPECT_TRUE(EqualsNoCase("M\xFC"
                             "ller",
                             "M\xDC"
                             "LLER"));
    EXPECT_FALSE(EqualsNoCase("Mueller", "M\xFC"
                                         "ller"));
    EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
}

} // namespace
