// Directory searches: case-insensitive wildcards, the entries reported and the end codes.
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace platform;
using testsupport::TempDir;
using testsupport::WriteFile;

class FileSearchTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string prj = ToProductPath(dir / "prj");
    void SetUp() override {
        // Directories are made by writing a file x inside them. readme holds 5 bytes, and
        // n00001.prj is a plain file with a shorter name than n0000001.prj.
        WriteFile(dir / "prj/n0000001.prj/x", "");
        WriteFile(dir / "prj/Alpha.PRJ/x", "");
        WriteFile(dir / "prj/readme", "12345");
        WriteFile(dir / "prj/M\xC3\xBC"
                        "ller.prj/x",
                  "");
        WriteFile(dir / "prj/n00001.prj", "");
    }

    /// Every name a search reports, checking the end code on the way.
    std::set<std::string> Names(const std::string& pattern) {
        std::set<std::string> names;
        FileInfo entry;
        // first fills entry with the first match, or gives nothing; in that case the set stays
        // empty and the end code is not checked.
        auto search = FileSearch::first(pattern, entry);
        if (!search)
            return names;
        // A do-while, because the first entry comes from first, not from next.
        do
            EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        while (search->next(entry));
        // Once next runs out it must report kErrorNoMoreFiles, and asking again must keep failing.
        EXPECT_EQ(GetLastError(), kErrorNoMoreFiles);
        EXPECT_FALSE(search->next(entry));
        return names;
    }
};

TEST_F(FileSearchTest, MatchesWithoutRegardToCase) {
    using Names_ = std::set<std::string>;
    // *.prj matches directories and plain files alike, whatever the case of the extension.
    EXPECT_EQ(Names(prj + "\\*.prj"), (Names_{"n0000001.prj", "Alpha.PRJ", "M\xFCller.prj", "n00001.prj"}));
    // Each ? matches exactly one character: N plus seven ? matches the 8 characters of n0000001,
    // but not n00001.
    EXPECT_EQ(Names(prj + "\\N???????.PRJ"), (Names_{"n0000001.prj"}));
    // *.* also matches readme, which has no dot.
    EXPECT_EQ(Names(prj + "\\*.*"), (Names_{"n0000001.prj", "Alpha.PRJ", "M\xFCller.prj", "n00001.prj", "readme"}));
    EXPECT_EQ(Names(prj + "\\m\xDC*"), (Names_{"M\xFCller.prj"}));
    // Case is ignored in the directory part of the pattern as well.
    EXPECT_EQ(Names(ToProductPath(dir / "PRJ") + "\\READ*"), (Names_{"readme"}));
}

TEST_F(FileSearchTest, ReportsTheFactsOfEachEntry) {
    FileInfo entry;
    auto search = FileSearch::first(prj + "\\alpha.prj", entry); // one name, no wildcard
    ASSERT_TRUE(search);
    // The name is reported with its case on disk, not the case of the pattern.
    EXPECT_EQ(entry.name, "Alpha.PRJ");
    EXPECT_TRUE(entry.isDirectory());
    // A pattern without wildcards yields at most that one entry.
    EXPECT_FALSE(search->next(entry));
    EXPECT_EQ(GetLastError(), kErrorNoMoreFiles);

    ASSERT_TRUE(FileSearch::first(prj + "\\read?e", entry));
    EXPECT_EQ(entry.name, "readme");
    EXPECT_FALSE(entry.isDirectory());
    // 5 is the length of the content written to readme in SetUp.
    EXPECT_EQ(entry.size, 5u);
    EXPECT_GT(entry.lastWriteTime.seconds, 0);
}

TEST_F(FileSearchTest, FailsWithFileOrPathNotFound) {
    const struct {
        std::string pattern;
        uint32_t error;
    } cases[] = {
        {prj + "\\*.dat", kErrorFileNotFound},      {prj + "\\missing", kErrorFileNotFound},
        {prj + "\\.", kErrorFileNotFound},          {prj + "\\..", kErrorFileNotFound},
        {prj + "\\.*", kErrorFileNotFound}, // "." and ".." are never reported
        {prj + "\\missing\\*", kErrorPathNotFound}, {prj + "\\readme\\*", kErrorPathNotFound},
    };
    // A missing final name fails with file not found, while a missing or non-directory parent
    // fails with path not found.
    for (const auto& c : cases) {
        FileInfo entry;
        EXPECT_FALSE(FileSearch::first(c.pattern, entry)) << c.pattern;
        EXPECT_EQ(GetLastError(), c.error) << c.pattern;
    }
}

} // namespace
