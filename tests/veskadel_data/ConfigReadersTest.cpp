// The user.cfg and data.cfg readers of the transport operations, and the directories built from them.
#include "veskadel/src/UserHostTable.h"

#include "tests/veskadel_data/DataFixture.h"

#include <gtest/gtest.h>

namespace veskadel {
namespace {

// The name is the text before the first colon and the host the text between the first and second
// colons. Anything after that is ignored, and "::" gives two empty strings with 0. No colon gives
// -1 and a single colon gives -2. In both cases the "old" values are replaced by empty strings.
TEST(UserCfgLine, SplitsAtTheFirstTwoColons) {
    struct Case {
        std::string line;
        int result;
        std::string name;
        std::string host;
    };
    const Case cases[] = {
        {"anna:srv1:x", 0, "anna", "srv1"},
        {"anna:srv1:", 0, "anna", "srv1"},
        {"anna:srv1:12:sysadm", 0, "anna", "srv1"},
        {"::", 0, "", ""},
        {"anna:srv1", -2, "", ""},
        {"anna", -1, "", ""},
        {"", -1, "", ""},
    };
    for (const Case& c : cases) {
        std::string name = "old";
        std::string host = "old";
        EXPECT_EQ(parseNameHostInUserCfgLineOrReturnEmptyStrings(c.line, name, host), c.result) << c.line;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(host, c.host) << c.line;
    }
}

// The host runs up to the first blank or tab, and then the run of blanks and tabs is skipped. One
// more character is skipped, and the rest, trailing blanks included, is the share. An empty line
// or a line with no blank gives -1, and only blanks after the host give -2. An embedded NUL, in a
// 12-byte string, gives -3.
TEST(DataCfgLine, SplitsHostAndShareAfterTheBackslash) {
    struct Case {
        std::string line;
        int result;
        std::string host;
        std::string share;
    };
    const Case cases[] = {
        {"srv1 \\daten", 0, "srv1", "daten"},
        {"srv1\t\t\\daten", 0, "srv1", "daten"},
        {"srv1 \\daten mit blank ", 0, "srv1", "daten mit blank "},
        {"srv1 xdaten", 0, "srv1", "daten"}, // the character after the blanks is skipped whatever it is
        {"srv1 \\", 0, "srv1", ""},
        {"", -1, "", ""},
        {"srv1", -1, "", ""},
        {"srv1   ", -2, "", ""},
        {std::string("srv1 \0\\daten", 12), -3, "", ""},
    };
    for (const Case& c : cases) {
        std::string host = "old";
        std::string share = "old";
        EXPECT_EQ(parseHostShareInDataCfgLineOrReturnEmptyStrings(c.line, host, share), c.result) << c.line;
        EXPECT_EQ(host, c.host) << c.line;
        EXPECT_EQ(share, c.share) << c.line;
    }
}

class ConfigReaders : public ::testing::Test {
protected:
    veskadeltest::NetworkFixture network;
    UserHostTable table;
};

TEST_F(ConfigReaders, UserCfgSkipsIncompleteAndRepeatedUsers) {
    // Both CRLF and LF line ends are read, and the last line needs no line end. Lines with one
    // colon, an empty host or an empty name are skipped, and a repeated name keeps its first host.
    network.writeNetFile("user.cfg",
                         "anna:srv1\r\nanna:srv1:x\r\nbert::\r\n:srv2:\r\nanna:srv2:\r\nAnna:srv2:\ncarl:srv2:7");
    EXPECT_EQ(readFilenameText_parseUserCfgLines_pushUser__OrDoNothing(network.root(), table), 0);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].name, "anna");
    EXPECT_EQ(table[0].host, "srv1");
    EXPECT_EQ(table[1].name, "Anna"); // names are told apart by case
    EXPECT_EQ(table[2].name, "carl");
    // The share stays empty until data.cfg is read.
    EXPECT_TRUE(table[2].share.empty());
}

TEST_F(ConfigReaders, UserCfgReadsLinesOfAnyLength) {
    const std::string longName(5000, 'u');
    network.writeNetFile("user.cfg", longName + ":srv1:\n");
    // A 5000-character name shows that user.cfg lines have no length limit.
    EXPECT_EQ(readFilenameText_parseUserCfgLines_pushUser__OrDoNothing(network.root(), table), 0);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, longName);
}

TEST_F(ConfigReaders, MissingFilesGiveMinusOne) {
    // A missing file gives -1 from both readers, and the table is left unchanged.
    EXPECT_EQ(readFilenameText_parseUserCfgLines_pushUser__OrDoNothing(network.root(), table), -1);
    EXPECT_EQ(readFilenameText_parseDataCfgLines_updateHost__OrDoNothing(network.root(), table), -1);
    EXPECT_TRUE(table.empty());
}

TEST_F(ConfigReaders, DataCfgGivesSharesToUsersAndAddsUnknownHosts) {
    // "SRV1" differs only in case, so it shows that host matching is exact.
    table = {{"anna", "srv1", ""}, {"bert", "srv1", ""}, {"carl", "SRV1", ""}};
    network.writeNetFile("data.cfg", "srv1 \\alt\nsrv3 \\drei\nsrv1\t\\daten\n");
    // Each line sets the share of every user on that host, so a later line for the same host
    // overwrites an earlier one. A host that no user has is appended with an empty name.
    EXPECT_EQ(readFilenameText_parseDataCfgLines_updateHost__OrDoNothing(network.root(), table), 0);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].share, "daten"); // the second line of a host wins
    EXPECT_EQ(table[1].share, "daten");
    EXPECT_EQ(table[2].share, ""); // hosts are compared with their case
    EXPECT_EQ(table[3].name, "");
    EXPECT_EQ(table[3].host, "srv3");
    EXPECT_EQ(table[3].share, "drei");
}

TEST_F(ConfigReaders, DataCfgStopsAtTheFirstBadLineKeepingWhatItRead) {
    struct Case {
        std::string file;
        int result;
        std::size_t entries;
    };
    // A line that fails to parse stops the reading, and what came before it is kept. Parse codes
    // -1 and -2 come back as -11 and -12. A 256-character line also stops the reading, but with 0,
    // while the 253-character line in the last case is still read.
    const Case cases[] = {
        {"srv1 \\a\n\nsrv2 \\b\n", -11, 1},
        {"srv1\nsrv2 \\b\n", -11, 0},
        {"srv1 \\a\nsrv2   \n", -12, 1},
        {"srv1 \\a\n" + std::string(256, 'x') + "\nsrv2 \\b\n", 0, 1}, // a line too long ends the reading
        {"srv1 \\a\n" + std::string(250, 'x') + " \\b\n", 0, 2},
    };
    for (const Case& c : cases) {
        network.writeNetFile("data.cfg", c.file);
        UserHostTable hosts;
        EXPECT_EQ(readFilenameText_parseDataCfgLines_updateHost__OrDoNothing(network.root(), hosts), c.result)
            << c.file.substr(0, 20);
        EXPECT_EQ(hosts.size(), c.entries) << c.file.substr(0, 20);
    }
}

TEST(UserPath, StripsOuterBackslashesOfHostAndShare) {
    EXPECT_EQ(buildUserPathFromUhs({"anna", "srv1\\", "\\daten\\"}), "\\\\srv1\\daten\\usr\\anna\\");
    EXPECT_EQ(buildUserPathFromUhs({"anna", "\\\\srv1", "da\\ten"}), "\\\\srv1\\da\\ten\\usr\\anna\\");
    EXPECT_EQ(buildUserPathFromUhs({"anna", "srv1", ""}), "\\\\srv1\\\\usr\\anna\\");
    // The project root is "\\host\share\prj\" with the same stripping, and the user name is not
    // used.
    EXPECT_EQ(ProjectRootOfHost({"", "\\srv1\\", "\\\\daten"}), "\\\\srv1\\daten\\prj\\");
}

} // namespace
} // namespace veskadel
