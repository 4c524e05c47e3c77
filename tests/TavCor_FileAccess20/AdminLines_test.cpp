// The line rules of data.cfg and user.cfg.
#include "TavCor_FileAccess20/AdminLines.h"

#include <gtest/gtest.h>

namespace {

// The first field, split off by a tab or by blanks, is compared with the host without regard to
// case. The rest of the line, inner blanks included, is the share. A host with nothing after it
// gives "" and a missing host gives nullopt.
TEST(AdminLines, HostLineIsFoundByItsFirstField) {
    struct Case {
        const char* text;
        const char* host;
        std::optional<std::string> share;
    };
    const Case cases[] = {
        {"HOSTA\t\\my data\r\n", "hosta", "\\my data"},        // a tab splits, blanks stay in the share
        {"HOSTA   \\data\n", "HOSTA", "\\data"},               // blanks split
        {"HOSTAB \\other\nHOSTA \\data\n", "HOSTA", "\\data"}, // a longer name is skipped
        {"X \\HOSTA\nHOSTA \\data", "HOSTA", "\\data"},        // containing the name is not enough
        {"HOSTA\n", "HOSTA", ""},                              // a host without share
        {"HOSTB \\data\n", "HOSTA", std::nullopt},
        {"", "HOSTA", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindHostSharePath(c.text, c.host), c.share) << c.text;
    // An empty host never matches, even though lines are present.
    EXPECT_EQ(FindHostSharePath("HOSTA \\data\n", ""), std::nullopt);
}

// A 300-character line is cut to 255. Its "\r\n" still ends it, so the next line reads as "NEXT
// \y" without the carriage return.
TEST(AdminLines, LinesAreCutAt255Characters) {
    std::string longLine = "HOSTA \\" + std::string(300, 'x');
    std::string text = longLine + "\r\nNEXT \\y\n";
    auto lines = AdminFileLines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(lines[1], "NEXT \\y");
    EXPECT_EQ(FormatDataCfgLine("HOSTC", "\\data"), "HOSTC \\data");
    // An empty share leaves out the separating blank as well.
    EXPECT_EQ(FormatDataCfgLine("HOSTC", ""), "HOSTC");
}

TEST(AdminLines, UserLineKeepsTheRestUnchanged) {
    // "anna" finds "Anna" without regard to case, but is not matched inside "joanna". The rest is
    // kept from the second colon on, colon included.
    auto line = FindUserLine("joanna:HOSTB:4\nAnna:HOSTA:1:sysadm:x\n", "anna");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, "Anna");
    EXPECT_EQ(line->homeHost, "HOSTA");
    EXPECT_EQ(line->rest, ":1:sysadm:x");
    line->homeHost = "WS01";
    EXPECT_EQ(FormatUserCfgLine(*line), "Anna:WS01:1:sysadm:x");
    EXPECT_EQ(FindUserLine("joanna:HOSTB\n", "anna"), std::nullopt);
    auto bare = ParseUserCfgLine("solo");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->homeHost, "");
    // A line with an empty name is refused, while a name with no host parses with an empty home
    // host.
    EXPECT_FALSE(ParseUserCfgLine(":HOSTA"));
}

TEST(AdminLines, HostRemovalAndCheckoutCopiesKeepTheOtherLines) {
    // Lines whose first field equals the host without regard to case go, whatever their separator.
    // "HOSTAB" and a line that only mentions the host stay.
    EXPECT_EQ(WithoutHostLines("HOSTA \\a\r\nHOSTAB \\b\nhosta\t\\c\nX \\HOSTA\n", "HostA"), "HOSTAB \\b\nX \\HOSTA\n");
    // The user's home host is replaced, and ben, whose home is the user's old host HOSTA, is
    // dropped. joanna on HOSTB stays.
    EXPECT_EQ(UserCfgForCheckout("joanna:HOSTB:4\nanna:HOSTA:1:sysadm\nben:HOSTA:2\n", "ANNA", "WS07"),
              "joanna:HOSTB:4\nanna:WS07:1:sysadm\n");
    EXPECT_EQ(UserCfgForCheckout("ben:HOSTA:2\n", "anna", "WS07"), std::nullopt);
}

} // namespace
