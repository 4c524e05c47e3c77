// Copying one file: content and times, the newer-target skip, the questions, bad input and short reads.
#include "CopyFixture.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using platform::Answer;

// FileCopyTest adds one helper to the copy fixture, for the cases that need a target older than
// its source.
class FileCopyTest : public CopyTest {
protected:
    // A target older than the source of the same name.
    std::pair<std::string, std::string> olderTarget() {
        // The target is written first and all three of its times are set back to one fixed past
        // value. The 1000-byte source is written after that, so the source is the newer file. The
        // pair is returned as source, then target, and the source's 1000 bytes are the byte count
        // the question cases expect.
        std::string target = file("out/t.bin", "old");
        platform::FileTime past{1000000000, 0};
        platform::SetFileTimes(target, &past, &past, &past);
        return {file("s.bin", Content(1000, 2)), target};
    }
};

TEST_F(FileCopyTest, CopiesContentBlockByBlockAndCarriesTheTimes) {
    // Three full blocks plus a 77-byte tail need at least four reads. That is the lower bound the
    // adds count checks below, and the tail makes the last, partial block count too.
    const std::string content = Content(3 * kCopyBlockSize + 77, 1);
    std::string source = file("src/a.bin", content);
    platform::FileTime written{1600000000, 123456789};
    // The source's last-write time is set to a known value with nanoseconds. The target must carry
    // exactly this value, which also keeps it from looking older on the second copy.
    ASSERT_TRUE(platform::SetFileTimes(source, nullptr, &written, &written));
    auto progress = m_ui.openProgress(nullptr, "copy");

    // Neither deep nor er exists yet, so the copy has to create both parent directories.
    std::string target = m_dir / "deep/er/a.bin";
    EXPECT_EQ(CopyFileWithProgress(nullptr, source, target, progress.get()), static_cast<int64_t>(content.size()));
    EXPECT_EQ(read(target), content);
    EXPECT_EQ(platform::GetFileInfo(target)->lastWriteTime, written);
    uint64_t reported = 0;
    int adds = 0;
    // Each progress line that starts with "add " carries a byte count after its four-character
    // prefix. Their sum must equal the file size, so no block is reported twice or left out.
    for (const std::string& line : m_ui.progress)
        if (line.rfind("add ", 0) == 0) {
            reported += std::stoull(line.substr(4));
            ++adds;
        }
    EXPECT_EQ(reported, content.size());
    EXPECT_GE(adds, 4);
    EXPECT_TRUE(m_ui.boxes.empty());

    // Copied once, the target is as new as its source and is left alone.
    EXPECT_EQ(CopyFileWithProgress(nullptr, source, target), static_cast<int64_t>(content.size()));
    EXPECT_TRUE(m_ui.boxes.empty());
}

// The source is backdated after the target is written, which makes the existing target the newer
// file. The call still returns the source's 500 bytes as if it had copied them, but it keeps the
// target's own content and asks nothing.
TEST_F(FileCopyTest, NewerTargetIsKeptAndReportedAsCopied) {
    std::string source = file("s.bin", Content(500, 3));
    std::string target = file("t.bin", "newer");
    platform::FileTime past{1000000000, 0};
    platform::SetFileTimes(source, &past, &past, &past);
    EXPECT_EQ(CopyFileWithProgress(nullptr, source, target), 500);
    EXPECT_EQ(read(target), "newer");
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(FileCopyTest, OlderTargetIsReplacedOnlyAfterTheQuestions) {
    struct Case {
        std::deque<Answer> answers;
        int64_t result;
        bool replaced;
        bool overwriteAll;
        size_t boxes;
    };
    // Answers are taken in order. The first box asks whether to replace the file. On a Yes, the
    // second answer decides the overwrite-all flag. For a read-only target, a third answer decides
    // whether to drop the read-only flag, and a No there still means 0 and no replacement. A
    // result of 0 means skipped, and 1000 is the source size.
    const Case cases[] = {
        {{Answer::No}, 0, false, false, 1},
        {{Answer::Yes, Answer::No}, 1000, true, false, 2},
        {{Answer::Yes, Answer::Yes}, 1000, true, true, 2},
        // read-only target: the flag question comes last
        {{Answer::Yes, Answer::No, Answer::No}, 0, false, false, 3},
        {{Answer::Yes, Answer::No, Answer::Yes}, 1000, true, false, 3},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The flag persists between calls, so every row resets it; otherwise row three's Yes would
        // silence the questions of the rows after it.
        SetOverwriteAllFlag(false);
        auto [source, target] = olderTarget();
        // Only the last two rows, at index 3 and 4, make the target read-only.
        if (i >= 3)
            platform::SetFileAttributes(target, platform::kAttributeReadOnly);
        m_ui.boxes.clear();
        m_ui.answers = c.answers;
        EXPECT_EQ(CopyFileWithProgress(nullptr, source, target), c.result) << i;
        EXPECT_EQ(read(target) == read(source), c.replaced) << i;
        EXPECT_EQ(OverwriteAllFlag(), c.overwriteAll) << i;
        ASSERT_EQ(m_ui.boxes.size(), c.boxes) << i;
        EXPECT_EQ(m_ui.boxes[0].text, "The file " + target + " already exists and is older. Replace it?");
        EXPECT_EQ(m_ui.boxes[0].icon, platform::Icon::Error);
        if (i >= 3) {
            EXPECT_EQ(m_ui.boxes[2].text, "(" + target + ") is Read Only !\nMay I delete the flag ?");
        }
        // Clearing the attribute lets the next olderTarget call rewrite the same out/t.bin.
        platform::SetFileAttributes(target, platform::kAttributeNormal);
    }

    // With the overwrite-all flag set, an older target is replaced without a question.
    SetOverwriteAllFlag(true);
    auto [source, target] = olderTarget();
    m_ui.boxes.clear();
    EXPECT_EQ(CopyFileWithProgress(nullptr, source, target), 1000);
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(FileCopyTest, BadInputGivesItsMessageAndLeavesNothingBehind) {
    std::string source = file("s.bin", "data");
    file("blocker", "a file where a directory should be");
    struct Case {
        std::string source;
        std::string target;
        std::string message;
        uint32_t error;
    };
    // Each row must fail with -1, set its last error, show exactly one error box whose text starts
    // with the message, and create no out directory. A 300-character name is too long. The blocker
    // is a file where a directory would have to be created. The test directory itself, used as a
    // source, cannot be opened as a file.
    const Case cases[] = {
        {m_dir / "missing.bin", m_dir / "out/t.bin", "FindFirstFile(" + m_dir / "missing.bin" + ") failed !",
         platform::kErrorFileNotFound},
        {m_dir / std::string(300, 's'), m_dir / "out/t.bin", "FindFirstFile(", platform::kErrorFilenameTooLong},
        {source, m_dir / "out/bad\x01name", "_tfopen(" + m_dir / "out/bad\x01name" + ") failed !",
         platform::kErrorInvalidName},
        {source, m_dir / ("out/" + std::string(300, 't')), "_tfopen(", platform::kErrorFilenameTooLong},
        {source, m_dir / "blocker/t.bin", "CreateDirectory(" + m_dir / "blocker" + ") failed !",
         platform::kErrorAlreadyExists},
        {m_dir.path(), m_dir / "out/t.bin", "_tfopen(" + m_dir.path() + ") failed !", platform::kErrorAccessDenied},
    };
    for (const Case& c : cases) {
        m_ui.boxes.clear();
        EXPECT_EQ(CopyFileWithProgress(nullptr, c.source, c.target), -1) << c.target;
        EXPECT_EQ(platform::GetLastError(), c.error) << c.target;
        ASSERT_EQ(m_ui.boxes.size(), 1u) << c.target;
        EXPECT_EQ(m_ui.boxes[0].text.rfind(c.message, 0), 0u) << m_ui.boxes[0].text;
        EXPECT_EQ(m_ui.boxes[0].icon, platform::Icon::Error);
        // This is checked for every row, including those where only the target name is bad, so a
        // failed copy leaves no directories behind.
        EXPECT_FALSE(fs::exists(m_dir / "out")) << c.target;
    }
}

TEST_F(FileCopyTest, SourceShorterThanItsSizeIsAShortReadAndTheTargetIsRemoved) {
    // A file of /proc reports no size but gives content when read.
    std::string target = m_dir / "t.txt";
    EXPECT_EQ(CopyFileWithProgress(nullptr, "/proc/self/status", target), -1);
    EXPECT_EQ(platform::GetLastError(), kErrorShortRead);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text.rfind("read (/proc/self/status) failed !", 0), 0u);
    // A short read must not leave a partial target that a later copy could take as a newer,
    // complete file.
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
