// The check-out information files: exact bytes, names, writing, replacing and reading items back.
#include "CheckoutFixture.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "quillon/checkout/CheckoutDate.h"
#include "quillon/checkout/CheckoutFiles.h"
#include "tests/support/HeldFifo.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// value() throws when nothing could be read, failing the test instead of comparing against an
// empty fixture.
std::string Fixture(const std::string& name) {
    return testsupport::ReadFile(std::string(CHECKOUT_TEST_DATA) + "/" + name).value();
}

// TZ is set to UTC and tzset called so the stamps are the same on any machine; the day has no
// leading zero, the month has one, and the hour is right-aligned so 9 and 19 end in the same
// column.
TEST(CheckoutDate, WeekdayDayMonthYearAndBlankPaddedHour) {
    testsupport::ScopedEnv zone("TZ", "UTC");
    tzset();
    EXPECT_EQ(FormatCheckoutDate(1772355907), "Sunday, 1.03.2026    9:05:07");
    EXPECT_EQ(FormatCheckoutDate(1799999999), "Friday, 15.01.2027    7:59:59");
    EXPECT_EQ(FormatCheckoutDate(1800041999), "Friday, 15.01.2027   19:39:59");
}

TEST(CheckoutFileFormat, BothVariantsMatchTheirFixturesByteForByte) {
    // The second entry and the comment hold single-byte non-ASCII characters, and the comment
    // holds a newline, so the fixture also pins how those bytes and line breaks are written.
    HostCheckoutRecord host{"WS01",
                            "OFFICE",
                            {{"WS01", "Bridge", "\\\\WS01\\data\\prj\\n0000001.prj"},
                             {"WS01",
                              "Stra\xDF"
                              "e",
                              "\\\\WS01\\data\\prj\\Stra\xDF"
                              "e.prj"}},
                            "Sunday, 1.03.2026    9:05:07",
                            "anna",
                            "WS01",
                            "On site in M\xFCnchen\nback on Friday"};
    EXPECT_EQ(FormatHostCheckoutFile(host), Fixture("host_checkout.out"));

    // The project variant records its own file in the administration directory and the project's
    // location on its data host.
    ProjectCheckoutRecord project{"\\\\ADMIN\\data\\Net\\n0000001.out",
                                  "Bridge",
                                  "\\\\HOSTA\\data\\prj\\n0000001.prj",
                                  "Friday, 15.01.2027    7:59:59",
                                  "ben",
                                  "WS02",
                                  "review"};
    EXPECT_EQ(FormatProjectCheckoutFile(project), Fixture("project_checkout.out"));
}

TEST(CheckoutFileFormat, ProjectFileNameReplacesTheExtensionOfTheLastComponent) {
    // Only the last backslash component's extension is replaced: a dot in an earlier component is
    // ignored, only the last dot counts ("Old.Bridge.prj" gives "Old.Bridge.out"), a name without
    // one just gains ".out", and a trailing backslash is dropped first.
    const std::pair<const char*, const char*> cases[] = {
        {"\\\\HOSTA\\data\\prj\\n0000001.prj", "n0000001.out"},
        {"\\\\HOSTA\\data\\prj\\Bridge", "Bridge.out"},
        {"\\\\HOSTA\\da.ta\\prj\\Bridge", "Bridge.out"},
        {"\\\\HOSTA\\data\\prj\\Old.Bridge.prj", "Old.Bridge.out"},
        {"\\\\HOSTA\\data\\prj\\Bridge.prj\\", "Bridge.out"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ProjectCheckoutFileName(path), name) << path;
    EXPECT_EQ(HostCheckoutFileName("ALPHA"), "ALPHA.out");
}

// The file name comes from the project directory's last component, as in the name cases, so the
// first project created gives n0000001.out in the administration directory.
TEST_F(CheckoutTest, ProjectFileIsWrittenHiddenReadOnlyAndReadBackItemByItem) {
    std::string directory = create("Bridge");
    std::string written;
    // The padded name goes in, yet the Project item reads back as plain "Bridge".
    ASSERT_EQ(
        WriteProjectCheckoutFile(nullptr, PadProjectName("Bridge"), directory, "first line\r\nsecond line\n", &written),
        1);
    EXPECT_EQ(written, m_installation->adminDirectory() + "\\n0000001.out");
    // Exactly hidden and read-only, with no other attribute bits.
    EXPECT_EQ(platform::GetFileAttributes(written), platform::kAttributeHidden | platform::kAttributeReadOnly);
    EXPECT_TRUE(m_ui.boxes.empty());

    struct Expected {
        int item;
        int found;
        std::string value;
    };
    // Items a project file does not hold read back as 0 with an empty value, 8 and -1 lie outside
    // the item indices, and the comment's "\r\n" reads back as "\n".
    const Expected items[] = {
        {kItemFilename, 1, written},
        {kItemProject, 1, "Bridge"},
        {kItemLocation, 1, directory},
        {kItemHost, 1, "WS01"},
        {kItemComment, 1, "first line\nsecond line\n"},
        {kItemComputername, 0, ""},
        {8, 0, ""}, // "[Projects]" has no index
        {-1, 0, ""},
    };
    // One pass fills found and values, indexed by item number 0 to 7.
    CheckoutItems all;
    ASSERT_TRUE(ReadCheckoutItems(written, nullptr, all));
    for (const Expected& expected : items) {
        // The preset value shows that each read overwrites it, with "" when the item is absent.
        std::string value = "stale";
        EXPECT_EQ(ReadCheckoutItem(written, nullptr, value, expected.item), expected.found) << expected.item;
        EXPECT_EQ(value, expected.value) << expected.item;
        if (expected.item >= 0 && expected.item < 8) { // the same in one pass over the file
            EXPECT_EQ(all.found[static_cast<size_t>(expected.item)], expected.found == 1) << expected.item;
            EXPECT_EQ(all.values[static_cast<size_t>(expected.item)], expected.value) << expected.item;
        }
    }
    std::string date;
    // The date stays out of the table because it follows the clock; only its "weekday, ..." shape
    // is checked.
    ASSERT_EQ(ReadCheckoutItem(written, nullptr, date, kItemDate), 1);
    EXPECT_NE(date.find(", "), std::string::npos);
}

// A second write to an existing project file asks Yes/No: No returns 0 and keeps the old comment,
// Yes rewrites it.
TEST_F(CheckoutTest, ExistingProjectFileIsReplacedOnlyAfterYes) {
    std::string directory = create("Bridge");
    ASSERT_EQ(WriteProjectCheckoutFile(nullptr, "Bridge", directory, "old"), 1);
    // The native, slash-separated path reads the file directly, while the messages show the
    // backslash path.
    const std::string native = adminFile("n0000001.out");

    m_ui.answers = {platform::Answer::No};
    EXPECT_EQ(WriteProjectCheckoutFile(nullptr, "Bridge", directory, "new"), 0);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "(" + m_installation->adminDirectory() +
                                      "\\n0000001.out) already exists, do you want to replace it now?");
    EXPECT_EQ(m_ui.boxes[0].buttons, platform::Buttons::YesNo);
    EXPECT_NE(testsupport::ReadFile(native)->find("[Comment]\nold\n"), std::string::npos);

    m_ui.answers = {platform::Answer::Yes};
    EXPECT_EQ(WriteProjectCheckoutFile(nullptr, "Bridge", directory, "new"), 1);
    EXPECT_NE(testsupport::ReadFile(native)->find("[Comment]\nnew\n"), std::string::npos);
}

// The host file is named after the workstation and rewritten without a question, unlike the
// project file.
TEST_F(CheckoutTest, HostFileListsTheSelectionAndReplacesAnOldOneSilently) {
    const CheckoutEntry selection[] = {{"WS01", PadProjectName("Bridge"), "\\\\WS01\\data\\prj\\n0000001.prj"},
                                       {"WS01", "Tunnel", "\\\\WS01\\data\\prj\\Tunnel.prj"}};
    ASSERT_EQ(WriteHostCheckoutFile(nullptr, selection, "away"), 1);
    ASSERT_EQ(WriteHostCheckoutFile(nullptr, selection, "away again"), 1);
    EXPECT_TRUE(m_ui.boxes.empty());

    const std::string path = m_installation->adminDirectory() + "\\WS01.out";
    std::string text = testsupport::ReadFile(adminFile("WS01.out")).value();
    // Each entry is the quoted name, " -- " and the path, with the padded "Bridge" written plain;
    // the list ends with two empty lines before "[Date]".
    EXPECT_NE(text.find("[Projects]\n\"Bridge\" -- \\\\WS01\\data\\prj\\n0000001.prj\n"
                        "\"Tunnel\" -- \\\\WS01\\data\\prj\\Tunnel.prj\n\n\n[Date]\n"),
              std::string::npos);
    std::string value;
    EXPECT_EQ(ReadCheckoutItem(path, nullptr, value, kItemComputername), 1);
    EXPECT_EQ(value, "WS01");
    EXPECT_EQ(ReadCheckoutItem(path, nullptr, value, kItemComment), 1);
    EXPECT_EQ(value, "away again");
    // A host file holds no Filename item, so the read returns 0.
    EXPECT_EQ(ReadCheckoutItem(path, nullptr, value, kItemFilename), 0);
}

// The comment is converted from UTF-8 to the code page; a full conversion shows no box and reads
// back in code-page bytes.
TEST_F(CheckoutTest, CommentIsStoredInTheWindowCodePageAndLostCharactersAreReported) {
    std::string directory = create("Bridge");
    // "Grüße €" keeps every character; the check mark and the CJK character have no place in cp1252.
    ASSERT_EQ(WriteProjectCheckoutFile(nullptr, "Bridge", directory,
                                       "Gr\xC3\xBC\xC3\x9F"
                                       "e \xE2\x82\xAC"),
              1);
    EXPECT_TRUE(m_ui.boxes.empty());
    std::string value;
    ReadCheckoutItem(m_installation->adminDirectory() + "\\n0000001.out", nullptr, value, kItemComment);
    EXPECT_EQ(value, "Gr\xFC\xDF"
                     "e \x80");

    // Yes answers the replace question and Ok the report of characters that could not be
    // converted.
    m_ui.answers = {platform::Answer::Yes, platform::Answer::Ok};
    ASSERT_EQ(WriteProjectCheckoutFile(nullptr, "Bridge", directory, "ok \xE2\x9C\x93 \xE6\xBC\xA2"), 1);
    ASSERT_EQ(m_ui.boxes.size(), 2u);
    EXPECT_NE(m_ui.boxes[1].text.find("\"?\""), std::string::npos);
    ReadCheckoutItem(m_installation->adminDirectory() + "\\n0000001.out", nullptr, value, kItemComment);
    // Each character without a code-page form becomes one '?', even though each is several bytes
    // in UTF-8.
    EXPECT_EQ(value, "ok ? ?");
}

// A missing file returns 0, clears the value and shows an Error box naming the file.
TEST_F(CheckoutTest, FailuresShowTheCannotOpenMessageAndLeaveNoFile) {
    std::string value = "stale";
    EXPECT_EQ(ReadCheckoutItem(m_installation->adminDirectory() + "\\missing.out", nullptr, value, kItemHost), 0);
    EXPECT_EQ(value, "");
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].icon, platform::Icon::Error);
    EXPECT_NE(m_ui.boxes[0].text.find("missing.out cannot be opened"), std::string::npos);

    // A directory name that would make the file's path longer than the paths the system handles.
    std::string longPath = "\\\\HOSTA\\data\\prj\\" + std::string(260, 'x') + ".prj";
    // The write returns 0 and shows the system's text for a file name that is too long.
    EXPECT_EQ(WriteProjectCheckoutFile(nullptr, "Long", longPath, ""), 0);
    ASSERT_EQ(m_ui.boxes.size(), 2u);
    EXPECT_EQ(m_ui.boxes[1].icon, platform::Icon::Error);
    EXPECT_NE(m_ui.boxes[1].text.find(platform::ErrorText(platform::kErrorFilenameTooLong)), std::string::npos);
    // No .out file of any name remains, so neither a finished nor a partial file was left behind.
    for (const auto& entry : fs::directory_iterator(m_installation->nativeAdminDirectory()))
        EXPECT_NE(entry.path().extension(), ".out") << entry.path();
}

// Anyone may write the shared folder: a link planted there must not show another file's text (a key
// of the reader's as "comment"), and a FIFO must not hang every workstation that reads the folder.
TEST_F(CheckoutTest, PlantedLinksAndFifosAreRefusedAsFilesThatCannotBeOpened) {
    // The link target has a [Comment] section, so following the link would show "PRIVATE KEY" as
    // the comment.
    const std::string secret = m_installation->root() + "/id_rsa";
    testsupport::WriteFile(secret, "[Comment]\nPRIVATE KEY\n");
    fs::create_symlink(secret, adminFile("LINKED.out"));
    // PIPED.out is a FIFO; endsWithin fails the test if the readers are not done within 5 seconds.
    testsupport::HeldFifo fifo(adminFile("PIPED.out"));
    for (const char* name : {"LINKED", "PIPED"}) {
        const std::string path = m_installation->adminDirectory() + "\\" + name + ".out";
        m_ui.boxes.clear();
        std::string value = "stale";
        CheckoutItems all;
        bool read = true;
        int displayed = 0;
        // All three readers run on each planted file, and DisplayCheckoutInfo is expected to
        // return -2.
        auto readers = [&] {
            EXPECT_EQ(ReadCheckoutItem(path, nullptr, value, kItemComment), 0);
            read = ReadCheckoutItems(path, nullptr, all);
            displayed = DisplayCheckoutInfo(name);
        };
        if (std::string(name) == "PIPED")
            ASSERT_TRUE(fifo.endsWithin(std::chrono::seconds(5), readers)) << "a reader waited on the FIFO";
        else
            readers();
        EXPECT_EQ(value, "") << name;
        EXPECT_FALSE(read) << name;
        EXPECT_EQ(displayed, -2) << name;
        // Three readers give two Error boxes per file; each calls the file not openable and none
        // shows the planted text.
        ASSERT_EQ(m_ui.boxes.size(), 2u) << name;
        for (const platform::MessageBoxRequest& box : m_ui.boxes) {
            EXPECT_EQ(box.icon, platform::Icon::Error) << name;
            EXPECT_NE(box.text.find(std::string(name) + ".out cannot be opened"), std::string::npos) << box.text;
            EXPECT_EQ(box.text.find("PRIVATE KEY"), std::string::npos) << box.text;
        }
    }
}

} // namespace
