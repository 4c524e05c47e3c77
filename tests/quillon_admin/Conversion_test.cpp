// Version check and conversion of old administration files: the layouts of versions 1 to 4 with
// either line end, the code page rule, damaged lines, bad headers, and the user count change.
#include "AdminFixture.h"

#include "quillon/admin/Conversion.h"
#include "quillon/admin/OldLayouts.h"
#include "TavCor_FileAccess20/Users.h"

#include <cstdio>
#include <unistd.h>

namespace {

// Fields of one project as the old layouts write it. LineA and LineB place them at fixed columns,
// and every line carries the same two fixed values, which the tests then find in dbKey and
// created.
struct OldRecord {
    std::string name;
    std::string host;
    uint32_t number;
    uint32_t owner;
    std::string membersHex; ///< 8 hex digits per container
};

// Gives the two-digit version, the letter n and a seven-digit counter, then the line end:
// Header(3, 8, "\n") is "03n0000008\n", 11 characters, or 12 with CRLF.
std::string Header(int version, uint32_t counter, const std::string& eol) {
    char text[16];
    std::snprintf(text, sizeof text, "%02dn%07u", version, counter);
    return text + eol;
}

// Layout A: 84 characters, with the user part when `containers` is not negative.
std::string LineA(const OldRecord& r, int containers) {
    // Columns of the base part: name padded to 50, '@' at 50, 'n' and the number at 51 to 58, then
    // the fixed fields, ending with eight hex digits at 76 to 83, 84 characters in all.
    char text[256];
    std::snprintf(text, sizeof text, "%-50s@n%07u|%2d|%c|%10u|%08x", r.name.c_str(), r.number, 3, 0x20, 4711u,
                  0x3b9aca00u);
    std::string line = text;
    if (containers >= 0) {
        // The user part adds 22 characters: '|' at 84, host at 85 to 100, '@' at 101, owner at 102
        // to 104 and '|' at 105, so member hex starts at 106.
        std::snprintf(text, sizeof text, "|%-16s@%3u|", r.host.c_str(), r.owner);
        line += text + r.membersHex.substr(0, 8 * static_cast<size_t>(containers));
        // Pads short or empty member hex with '0' so the length follows the container count: one
        // container gives 114, two give 122.
        line.resize(106 + 8 * static_cast<size_t>(containers), '0');
    }
    return line;
}

std::string LineB(const OldRecord& r) {
    char text[256];
    std::string members = r.membersHex;
    members.resize(32, '0');
    // Layout B puts the host right after the name and always writes four containers of member hex,
    // padded to 32 digits; the fields add up to 135 characters.
    std::snprintf(text, sizeof text, "%-50s@%-16s|n%07u|%3u|%s|%c|%10u|%08x", r.name.c_str(), r.host.c_str(), r.number,
                  r.owner, members.c_str(), 0x20, 4711u, 0x3b9aca00u);
    return text;
}

// Alpha's member hex "01000000" gives user 1, and its owner 2 must come out as a member too; Beta
// has owner 0 and no members.
const OldRecord kAlpha{"Alpha", "HOSTA", 3, 2, "01000000"};
const OldRecord kBeta{"Beta", "HOSTB", 10, 0, "00000000"};

} // namespace

class ConversionTest : public AdminTest {
protected:
    // A missing file reads as an empty string, so a comparison with it fails instead of throwing.
    std::string text(const std::string& name) const { return testsupport::ReadFile(adminFile(name)).value_or(""); }
};

TEST_F(ConversionTest, EveryOldLayoutConvertsToTheCurrentOne) {
    struct Case {
        const char* what;
        int version;
        const char* eol;
        int layoutAContainers; ///< -1: layout A without user part; -2: layout B
        bool withUserPart;
    };
    const Case cases[] = {
        {"version 1, LF", 1, "\n", -2, true},
        {"version 2, CRLF", 2, "\r\n", -2, true},
        {"version 3 short, LF", 3, "\n", -1, false},
        {"version 3 short, CRLF", 3, "\r\n", -1, false},
        {"version 3 users, LF", 3, "\n", 2, true},
        {"version 3 users, CRLF", 3, "\r\n", 1, true},
        {"version 4 of 135, CRLF", 4, "\r\n", -2, true},
        {"version 4 of 2 containers", 4, "\n", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter 8 lies below Beta's number 10, so the converted header must read 10.
        std::string file = Header(c.version, 8, c.eol);
        for (const OldRecord& r : {kAlpha, kBeta})
            file += (c.layoutAContainers == -2 ? LineB(r) : LineA(r, c.layoutAContainers)) + c.eol;
        m_installation->writeAdminFile("project.dat", file);
        // Removing the backup first lets each case show that its own conversion wrote it.
        std::filesystem::remove(adminFile("project.dat.old"));

        ASSERT_EQ(CheckVersion(), 0);
        EXPECT_EQ(text("project.dat.old"), file);
        std::string converted = text("project.dat");
        EXPECT_EQ(converted.substr(0, 11), "04n0000010\n") << "the counter is raised to the highest number";
        // Whatever the input layout, the result has an 11-byte LF header and two layout A lines
        // with one container, 106 + 8 characters plus LF each: 11 + 2 * 115 = 241. This holds even
        // when the input had two containers.
        EXPECT_EQ(converted.size(), 11 + 2 * (106 + 8 + 1));

        PRJ alpha = record("Alpha"), beta = record("Beta");
        EXPECT_EQ(alpha.number, 3u);
        EXPECT_EQ(beta.number, 10u);
        EXPECT_EQ(alpha.dbKey, 4711u);
        EXPECT_EQ(alpha.created, 0x3b9aca00);
        // Without a user part there is no host, owner or member data, so the host becomes
        // "localhost" and nobody is a member.
        EXPECT_EQ(alpha.host, c.withUserPart ? "HOSTA" : "localhost");
        EXPECT_EQ(beta.host, c.withUserPart ? "HOSTB" : "localhost");
        EXPECT_EQ(alpha.owner, c.withUserPart ? 2u : 0u);
        EXPECT_EQ(alpha.isMember(1), c.withUserPart);
        EXPECT_EQ(alpha.isMember(2), c.withUserPart) << "the owner is a member";

        // The result is current: a second check leaves it alone.
        std::filesystem::remove(adminFile("project.dat.old"));
        EXPECT_EQ(CheckVersion(), 0);
        EXPECT_FALSE(std::filesystem::exists(adminFile("project.dat.old")));
    }
}

TEST_F(ConversionTest, ConsoleCodePageNamesAreConvertedOnce) {
    const OldRecord umlaut{"M\x84rz", "HOSTA", 3, 0, ""};
    struct Case {
        int version;
        const char* versionTxt; ///< null: no version.txt
        const char* expected;
    };
    // Version 1 names are rewritten in every case. Version 2 names are rewritten only when the
    // project's version.txt holds 12, not when it is missing or holds 18; dataVersion takes that
    // number, or 0 without the file.
    const Case cases[] = {
        {1, nullptr, "M\xE4rz"}, {1, "12", "M\xE4rz"}, {2, nullptr, "M\x84rz"},
        {2, "12", "M\xE4rz"},    {2, "18", "M\x84rz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + (c.versionTxt ? c.versionTxt : "-"));
        // Clears project 3's directory so a version.txt from an earlier case does not carry over.
        std::filesystem::remove_all(entry("HOSTA", "n0000003.prj"));
        if (c.versionTxt)
            testsupport::WriteFile(entry("HOSTA", "n0000003.prj") + "/version.txt", c.versionTxt);
        m_installation->writeAdminFile("project.dat", Header(c.version, 3, "\n") + LineB(umlaut) + "\n");
        ASSERT_EQ(CheckVersion(), 0);
        std::vector<PRJ> list = records();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(TrimProjectName(list[0].name), c.expected);
        EXPECT_EQ(list[0].dataVersion, c.versionTxt ? std::atoi(c.versionTxt) : 0);
    }
}

TEST_F(ConversionTest, DamagedLinesArePassedAndEveryReadableRecordIsKept) {
    // Each damaged line breaks one field: "zz" at 106 is no hex in the members, "nABCDEFG" at 51
    // is no number, and Delta cut to 60 characters is too short.
    std::string badHex = LineA(kAlpha, 1);
    badHex.replace(106, 2, "zz");
    std::string badNumber = LineA({"Gamma", "HOSTA", 4, 0, "00000000"}, 1);
    badNumber.replace(51, 8, "nABCDEFG");
    std::string good2 = LineA({"Delta", "HOSTA", 5, 0, "00000000"}, 1);
    // Between them come a good Delta ending in CRLF under an LF header, a '#' line of record
    // length, and the same Delta again. Omega is Delta renamed, so it keeps number 5.
    std::string file = Header(3, 1, "\n") + LineA(kBeta, 1) + "\n" + badHex + "\n" + badNumber + "\n" +
                       good2.substr(0, 60) + "\n" + good2 + "\r\n" + "#" + std::string(113, ' ') + "\n" + good2;
    std::string delta = good2;
    delta.replace(0, 5, "Omega");
    file += "\n" + delta; // the last line has no line end
    m_installation->writeAdminFile("project.dat", file);

    ASSERT_EQ(CheckVersion(), 0);
    std::vector<PRJ> list = records();
    std::vector<std::string> names;
    for (const PRJ& r : list)
        names.push_back(TrimProjectName(r.name));
    // Records that repeat a name or number are all kept. The '#' line gives no record, and the box
    // must count 3 damaged lines.
    EXPECT_EQ(names, (std::vector<std::string>{"Beta", "Delta", "Delta", "Omega"}));
    EXPECT_TRUE(boxSaid("3 damaged lines"));
    EXPECT_EQ(text("project.dat.old"), file);
}

TEST_F(ConversionTest, EachLineIsJudgedWithItsOwnLineEndAndADamagedFirstLineDecidesNothing) {
    const std::vector<std::string> names = {"One", "Two", "Three", "Four", "Five"};
    struct Case {
        const char* what;
        std::string headerEol;
        std::string firstLine; ///< put before the records
    };
    // A CRLF header over LF records damages nothing. A 95-character line, or a 115-character one
    // (114 plus X), placed before the records counts as one damaged line, and records 21 to 25 all
    // still convert.
    const Case cases[] = {{"CRLF header, LF records", "\r\n", ""},
                          {"damaged first record line", "\n", std::string(95, 'x') + "\n"},
                          {"first record line one byte longer", "\n", LineA({"Zero", "HOSTA", 9, 0, ""}, 1) + "X\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = Header(3, 1, c.headerEol) + c.firstLine;
        uint32_t number = 20;
        for (const std::string& name : names)
            file += LineA({name, "HOSTA", ++number, 0, "00000000"}, 1) + "\n";
        m_installation->writeAdminFile("project.dat", file);
        std::filesystem::remove(adminFile("project.dat.old"));
        // Clearing the boxes for each case keeps an earlier case's damaged count out of boxSaid.
        m_ui.boxes.clear();

        ASSERT_EQ(CheckVersion(), 0);
        std::vector<PRJ> list = records();
        ASSERT_EQ(list.size(), names.size());
        EXPECT_EQ(boxSaid("1 damaged lines"), !c.firstLine.empty());
        EXPECT_EQ(text("project.dat.old"), file);
    }
}

TEST_F(ConversionTest, InvalidHeadersLeaveTheFileAlone) {
    // Refused headers: version 5, version 0, a letter other than n, a counter with a non-digit,
    // and a header cut off before the counter. Also refused are a version 3 file whose only line
    // has 95 characters and a version 2 file whose only line has 134, one short of layout B.
    for (const std::string& file :
         {std::string("05n0000001\n"), std::string("00n0000001\n"), std::string("04x0000001\n"),
          std::string("04n00a0001\n"), std::string("04n"), Header(3, 1, "\n") + std::string(95, 'x') + "\n",
          Header(2, 1, "\n") + std::string(134, 'x') + "\n"}) {
        SCOPED_TRACE(file);
        m_installation->writeAdminFile("project.dat", file);
        m_ui.boxes.clear();
        // A refused file gives -2 and the message box, and neither the file nor a backup is
        // touched.
        EXPECT_EQ(CheckVersion(), -2);
        EXPECT_TRUE(boxSaid("Project administration can not be opened."));
        EXPECT_EQ(text("project.dat"), file);
        EXPECT_FALSE(std::filesystem::exists(adminFile("project.dat.old")));
    }
}

TEST_F(ConversionTest, UserCountIsCheckedThenTheFileIsConverted) {
    m_installation->writeAdminFile("project.dat",
                                   Header(4, 10, "\n") + FormatRecordLine(Project("Alpha", "HOSTA", 3), 1) + "\n");
    struct Refused {
        int count;
        const char* message;
    };
    // 1000 and 31 are refused as invalid and 32 as the count already set; each refusal returns -1
    // with its own text.
    for (const Refused& refused :
         {Refused{1000, "Invalid max user count 1000."}, Refused{31, "Invalid max user count 31."},
          Refused{32, "The same max user count 32."}}) {
        m_ui.boxes.clear();
        EXPECT_EQ(ChangeUserCount(refused.count), -1);
        EXPECT_TRUE(boxSaid(refused.message)) << refused.count;
    }
    // 95 gives two containers, so the one record line grows by 8 hex digits and the file is 11 +
    // 106 + 16 + 1 bytes. The record number stays 3, and the result passes CheckVersion as
    // current.
    ASSERT_EQ(ChangeUserCount(95), 0);
    EXPECT_EQ(lzuGetCountOfUserContainers(), 2);
    EXPECT_EQ(text("project.dat").size(), 11 + 106 + 16 + 1u);
    EXPECT_EQ(record("Alpha").number, 3u);
    EXPECT_EQ(CheckVersion(), 0);
}

TEST_F(ConversionTest, UserCountNeedsASystemAdministrator) {
    // ben was added without the administrator flag, so the change is refused and the count stays
    // at one container.
    m_installation->loginAs("ben");
    m_installation->writeAdminFile("project.dat", Header(4, 0, "\n"));
    EXPECT_EQ(ChangeUserCount(64), -1);
    EXPECT_TRUE(boxSaid("No permision to change max user count"));
    EXPECT_EQ(lzuGetCountOfUserContainers(), 1);
}

TEST_F(ConversionTest, FailedConversionKeepsTheOldFileInPlace) {
    std::string file = Header(3, 3, "\n") + LineA(kAlpha, 1) + "\n";
    m_installation->writeAdminFile("project.dat", file);
    // The work directory of the new file cannot be made: a file holds its name.
    m_installation->writeAdminFile("project.dat.new." + std::to_string(getpid()), "in the way");
    // On failure project.dat stays as it was, no backup is made and no notice is left open.
    EXPECT_EQ(CheckVersion(), -2);
    EXPECT_TRUE(boxSaid("New project administration can not be created."));
    EXPECT_EQ(text("project.dat"), file);
    EXPECT_FALSE(std::filesystem::exists(adminFile("project.dat.old")));
    EXPECT_EQ(m_ui.noticesOpen, 0);
}
