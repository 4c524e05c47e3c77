// The shape of old administration files: version, counter, line end, record length, layout and
// container count, from the header and the first record line.
#include "quillon/admin/OldLayouts.h"

#include <gtest/gtest.h>

#include <string>

TEST(OldLayouts, ShapeFollowsVersionAndFirstLineLength) {
    struct Case {
        std::string header;
        size_t length; ///< first record line without line end; 0 for none
        bool valid;
        RecordLayout layout;
        int containers;
    };
    const Case cases[] = {
        {"01n0000007\n", 135, true, RecordLayout::B, 4},   {"02n0000007\r\n", 135, true, RecordLayout::B, 4},
        {"02n0000007\n", 134, false, RecordLayout::B, 0},  {"03n0000007\n", 84, true, RecordLayout::A, 0},
        {"03n0000007\r\n", 114, true, RecordLayout::A, 1}, {"03n0000007\n", 117, true, RecordLayout::A, 1},
        {"03n0000007\n", 135, true, RecordLayout::A, 3},   {"03n0000007\n", 100, false, RecordLayout::A, 0},
        {"04n0000007\n", 122, true, RecordLayout::A, 2},   {"04n0000007\n", 135, true, RecordLayout::B, 4},
        {"04n0000007\n", 0, true, RecordLayout::A, 3},     {"03n0000007\n", 0, true, RecordLayout::A, 0},
        {"05n0000007\n", 114, false, RecordLayout::A, 0},  {"04n000007\n", 114, false, RecordLayout::A, 0},
        {"04n0000007\r", 114, false, RecordLayout::A, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.header;
        if (c.length)
            text += std::string(c.length, 'x') + (c.header.find('\r') != std::string::npos ? "\r\n" : "\n");
        auto shape = ReadAdminFileShape(text, 3);
        SCOPED_TRACE(c.header + " " + std::to_string(c.length));
        ASSERT_EQ(shape.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(shape->counter, 7u);
        EXPECT_EQ(shape->crlf, c.header.find('\r') != std::string::npos);
        EXPECT_EQ(shape->headerLength, c.header.size());
        EXPECT_EQ(shape->layout, c.layout);
        EXPECT_EQ(shape->containers, c.containers);
    }
}

TEST(OldLayouts, LayoutAUserPartIsCheckedFieldByField) {
    // The line has 114 characters: the base part up to column 83, then the host from 85, '@' at
    // 101, owner 2 at 102 to 104 and member hex from 106.
    std::string line = std::string("Alpha") + std::string(45, ' ') + "@n0000003| 3| |      4711|3b9aca00" +
                       "|HOSTA           @  2|01000000";
    RecordReadContext context{true, 2, 1};
    PRJ record;
    ASSERT_EQ(ParseLayoutALine(line, context, record), kRecordRead);
    EXPECT_EQ(record.host, "HOSTA");
    // Member hex "01" sets user 1, and the owner 2 is added, so the first byte is 0x03.
    EXPECT_EQ(record.members, (std::vector<uint8_t>{0x03, 0, 0, 0, 0, 0, 0, 0})) << "user 1, and the owner 2";
    // Each column damages one field: 107 a member hex digit, 51 the 'n' before the number, 60 the
    // two-character field, 101 the '@' after the host, and 103 an owner digit.
    for (auto [column, bad] :
         std::vector<std::pair<size_t, char>>{{107, 'g'}, {51, 'x'}, {60, 'x'}, {101, ' '}, {103, 'x'}}) {
        std::string damaged = line;
        damaged[column] = bad;
        EXPECT_EQ(ParseLayoutALine(damaged, context, record), kRecordUnreadable) << column;
    }
    // Cut at 100 characters, the line ends inside the host field.
    EXPECT_EQ(ParseLayoutALine(line.substr(0, 100), context, record), kRecordUnreadable);
}
