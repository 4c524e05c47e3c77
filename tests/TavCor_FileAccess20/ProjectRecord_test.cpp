// The record's line and list layouts.
#include "TavCor_FileAccess20/ProjectRecord.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Fields sit at their edges: the largest seven-digit number, the largest 32-bit key and the
// largest positive creation time. Member bits are set for user 1 and for the last user the
// containers allow, 32 per container.
PRJ Sample(int containers) {
    PRJ record;
    record.name = PadProjectName("Bridge \xC4rger 7");
    record.host = "HOSTA";
    record.setStatus(kFlagByName | kFlagLocked);
    record.dataVersion = 19;
    record.number = 9999999;
    record.dbKey = 4294967295u;
    record.created = 0x7FFFFFFF;
    record.owner = 992;
    record.members.assign(static_cast<size_t>(containers) * 4, 0);
    record.setMember(1, true);
    record.setMember(32 * containers, true);
    return record;
}

TEST(ProjectRecord, LineRoundTripForEveryContainerCount) {
    for (int containers : {0, 1, 4, kMaxUserContainers}) {
        PRJ record = Sample(containers);
        // The line has a fixed part plus eight hex digits per container. Columns 84 to 101 hold
        // the host between two '@', padded with blanks to 16, as in "@HOSTA" followed by 11 blanks
        // and "@".
        std::string line = FormatRecordLine(record, containers);
        ASSERT_EQ(line.size(), kRecordLineFixedLength + 8u * containers);
        EXPECT_EQ(line.substr(84, 18), "@HOSTA           @");
        auto parsed = ParseRecordLine(line, containers);
        ASSERT_TRUE(parsed) << line;
        EXPECT_EQ(*parsed, record) << containers;
    }
}

TEST(ProjectRecord, MalformedLinesAreRefused) {
    std::string good = FormatRecordLine(Sample(1), 1);
    struct Case {
        size_t column;
        char value;
    };
    // Each case puts one wrong byte into one column of an otherwise good line, and every case must
    // make the parse fail.
    for (Case broken : {Case{0, '#'}, Case{50, ' '}, Case{51, 'x'}, Case{53, 'a'}, Case{60, 'z'}, Case{63, '\x01'},
                        Case{66, '-'}, Case{77, 'g'}, Case{84, ' '}, Case{101, ' '}, Case{103, 'x'}, Case{107, 'q'}}) {
        std::string line = good;
        line[broken.column] = broken.value;
        EXPECT_FALSE(ParseRecordLine(line, 1)) << "column " << broken.column;
    }
    // A line formatted for one container is refused when read for two, and so is a line one byte
    // short.
    EXPECT_FALSE(ParseRecordLine(good, 2));
    EXPECT_FALSE(ParseRecordLine(good.substr(0, good.size() - 1), 1));
}

TEST(ProjectRecord, HexFieldsTakeEitherCaseAndNoOtherByte) {
    // One container read on its own, three as one and then a pair.
    for (int containers : {1, 3}) {
        std::string line = FormatRecordLine(Sample(containers), containers);
        // Columns 76 to 83 hold the creation time, and the containers follow from column 106 at
        // eight digits each. Mixed-case letters parse, so "abCDef01" reads as 0xABCDEF01.
        line.replace(76, 8, "abCDef01");
        for (int container = 0; container < containers; ++container)
            line.replace(106 + 8 * static_cast<size_t>(container), 8, "a1B2c3D4");
        auto parsed = ParseRecordLine(line, containers);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(static_cast<uint32_t>(parsed->created), 0xABCDEF01u);
        std::vector<uint8_t> members;
        for (int container = 0; container < containers; ++container)
            members.insert(members.end(), {0xA1, 0xB2, 0xC3, 0xD4});
        EXPECT_EQ(parsed->members, members);
        // The bytes next to each range of digits and letters, those that read as digits with the case bit
        // set, and bytes beyond ASCII, in every column.
        std::vector<size_t> hexColumns;
        // The columns checked are the creation time's and those of the first and the last
        // container; with one container these two coincide.
        for (size_t field : {size_t{76}, size_t{106}, line.size() - 8})
            for (size_t column = field; column < field + 8; ++column)
                hexColumns.push_back(column);
        for (size_t column : hexColumns)
            for (char near : {'/', ':', '@', 'G', '`', 'g', ' ', '\0', '\x10', '\x19', '\x80', '\xC1', '\xE6'}) {
                std::string broken = line;
                broken[column] = near;
                EXPECT_FALSE(ParseRecordLine(broken, containers)) << column << " " << int(near);
            }
    }
}

TEST(ProjectRecord, NumberFieldsTakeDigitsWithBlankPaddingAndNoOtherByte) {
    // Lines whose fields are all digits are read sixteen columns at a time, the others field by field:
    // both ways must agree in every column of number, data version, database key and owner.
    const std::string line = FormatRecordLine(Sample(1), 1);
    for (size_t field : {size_t{52}, size_t{60}, size_t{65}, size_t{102}}) {
        // The widths are: number 7 at column 52, data version 2 at 60, database key 10 at 65,
        // owner 3 at 102.
        const size_t width = field == 52 ? 7 : field == 60 ? 2 : field == 65 ? 10 : 3;
        for (size_t column = field; column < field + width; ++column)
            for (char near : {'/', ':', 'a', '\0', '\x80', '\xB0', '\xB9'}) {
                std::string broken = line;
                broken[column] = near;
                EXPECT_FALSE(ParseRecordLine(broken, 1)) << column << " " << int(near);
            }
    }
    std::string padded = line;
    // Blanks before or after the digits are accepted; "  4711 " reads as 4711. All-zero fields
    // read as 0, while 4294967296, one past the 32-bit range, is refused.
    padded.replace(52, 7, "  4711 ").replace(60, 2, "3 ").replace(65, 10, "        12").replace(102, 3, " 5 ");
    const auto parsed = ParseRecordLine(padded, 1);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->number, 4711u);
    EXPECT_EQ(parsed->dataVersion, 3u);
    EXPECT_EQ(parsed->dbKey, 12u);
    EXPECT_EQ(parsed->owner, 5u);
    std::string zeros = line;
    zeros.replace(52, 7, "0000000").replace(60, 2, "00").replace(65, 10, "0000000000").replace(102, 3, "000");
    const auto zero = ParseRecordLine(zeros, 1);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->number + zero->dataVersion + zero->dbKey + zero->owner, 0u);
    std::string beyond = line;
    EXPECT_FALSE(ParseRecordLine(beyond.replace(65, 10, "4294967296"), 1)) << "a key beyond 32 bits";
}

TEST(ProjectRecord, EightDigitTextOfNumbersAtEveryCarry) {
    for (uint32_t number :
         {0u,     1u,     9u,      10u,     99u,      100u,     999u,     1000u,     9999u,     10000u,   10099u,
          43699u, 99999u, 100000u, 999999u, 1000000u, 1234567u, 9999999u, 10000000u, 87654321u, 99999999u}) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%08u", number);
        // The eight ASCII digits come packed in a uint64_t and are read back in memory order. They
        // are compared with snprintf's zero-padded text for numbers on either side of each carry
        // into a new digit.
        const uint64_t digits = EightDigitText(number);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&digits), 8), expected);
    }
}

TEST(ProjectRecord, ListBytesRoundTrip) {
    PRJ record = Sample(1);
    std::vector<uint8_t> bytes = ToListBytes(record);
    // The list layout is 92 bytes, with the flag at offset 68 and the number little-endian at 72
    // to 75. Putting a non-terminator at offset 50 must make FromListBytes fail.
    ASSERT_EQ(bytes.size(), 92u);
    EXPECT_EQ(bytes[68], record.flag);
    EXPECT_EQ(bytes[72] | bytes[73] << 8 | bytes[74] << 16 | bytes[75] << 24, 9999999);
    EXPECT_EQ(FromListBytes(bytes), record);
    bytes[50] = 'x'; // name no longer terminated
    EXPECT_FALSE(FromListBytes(bytes));
}

TEST(ProjectRecord, MemberBitsFollowTheUserNumbers) {
    // Two containers give 64 user bits: user n is bit (n-1)%8 of byte (n-1)/8. User 9 is 0x01 of
    // byte 1 and user 64 is 0x80 of byte 7, while user 0 and user 65 are not members.
    PRJ record;
    record.members.assign(8, 0);
    record.setMember(9, true);
    record.setMember(64, true);
    record.setMember(65, true); // beyond two containers: ignored
    EXPECT_EQ(record.members[1], 0x01);
    EXPECT_EQ(record.members[7], 0x80);
    EXPECT_TRUE(record.isMember(9));
    EXPECT_FALSE(record.isMember(65));
    EXPECT_FALSE(record.isMember(0));
}

} // namespace
