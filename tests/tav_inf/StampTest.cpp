// In99: stamping assistant files, one by one and in directory trees, and writing their headers
// back in the layout their release chooses.
#include "ObjectFixtures.h"
#include "RecordTestSupport.h"

#include "tav_inf/tav_inf.h"

#include "platform/LastError.h"
#include "platform/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

using namespace tavinftest;

namespace {

namespace fs = std::filesystem;

// The fixture gives a fresh directory and a scripted user interface. Write puts bytes under it and
// returns the full path; HeaderOf and StampOf read back what In99 left behind.
class Stamp : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scopedUi{ui};

    std::string Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(dir / name, bytes);
        return dir / name;
    }

    /// Series 0 of a file as stored.
    std::string HeaderOf(const std::string& path) {
        int error = 0;
        // Name size 32 matches the record files built by the fixtures; the other open arguments
        // keep OpenArgs' defaults.
        const int unit = Open(path, {.nameSize = 32}, error);
        EXPECT_GE(unit, 0) << error;
        int result = 0;
        // The header is read as 8-byte reals, so its byte length is eight times its number of
        // reals, for instance 147 × 8 = 1176.
        const std::string header = AsString(ReadAll(unit, 0, 8, result));
        tavinf::C_CLOSE(unit, 0);
        return header;
    }

    std::string StampOf(const std::string& path) {
        int kind, release, n1, n2;
        time_t t1, t2, t3;
        double reals[2];
        char name[71], second[49], third[11], fourth[33], stamp[13];
        EXPECT_EQ(COR_GetObjectInfo(path.c_str(), &kind, &release, &t1, &t2, &t3, &n1, &n2, reals, name, second, third,
                                    fourth, stamp),
                  0);
        // All twelve stamp bytes are kept, including zero padding, so a short stamp can be told
        // apart from a long one.
        return std::string(stamp, 12);
    }
};

TEST_F(Stamp, AShortStampTextIsPaddedWithZeroBytes) {
    const std::string path = Write("helper.nas", ObjectFile(DrawingSeries(147, {})));
    EXPECT_EQ(In99(path.c_str(), "AB"), 0);
    // "AB" fills two of the twelve stamp bytes and the other ten are zero.
    EXPECT_EQ(StampOf(path), std::string("AB") + std::string(10, '\0'));
    EXPECT_EQ(In99(path.c_str(), "0123456789ABCDEF"), 0);
    // Sixteen characters are cut to the first twelve.
    EXPECT_EQ(StampOf(path), "0123456789AB");
    // The backup made while stamping must be gone after success.
    EXPECT_FALSE(fs::exists(path + ".bak")) << "the backup goes once the stamp is in place";
}

/// Lets no file of this process grow beyond `bytes` while it lives: writes beyond fail as on a full disk.
class FileSizeLimit {
public:
    // Lowers only the soft file-size limit and keeps the hard one, so the destructor can raise it
    // again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
        // process.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the handler, so no write can pass the old limit while SIGXFSZ
    // has its default action again.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

TEST_F(Stamp, AStampThatRunsOutOfSpaceLeavesTheOldFile) {
    // Small blocks: the header of 36 reals grows to 147 (release 21) and takes blocks beyond the old
    // end of the file, where its tables were, before the disk is full.
    DrawingFacts facts;
    // Release 21.0 with a 36-real header makes In99 rewrite it to 147 reals, according to the
    // comment above.
    facts.release = 21.0;
    testsupport::RecordFileSpec spec;
    spec.blockSize = 64;
    spec.nameSize = 32;
    spec.series[0] = DrawingSeries(36, facts);
    spec.series[1] = testsupport::Reals8({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    spec.series[2] = testsupport::Reals8({11, 12});
    const std::string bytes = testsupport::BuildRecordFile(spec);
    const std::string path = Write("grow.nas", bytes);
    // Three amounts of spare room: none at all, too little, and more but still not enough. Each
    // must fail at a different point of the rewrite.
    for (size_t room : {size_t(0), size_t(100), size_t(700)}) {
        int result = 0;
        {
            // The inner block ends the limit right after In99, so the checks and the final
            // successful stamp run without it.
            FileSizeLimit limit(bytes.size() + room);
            result = In99(path.c_str(), "GROWN");
        }
        EXPECT_NE(result, 0) << room;
        // A failed stamp must leave the file identical to the bytes written, and no .bak behind.
        EXPECT_TRUE(*testsupport::ReadFile(path) == bytes) << "room for " << room << " more bytes";
        EXPECT_FALSE(fs::exists(path + ".bak")) << room;
    }
    // Once room is back, the same stamp succeeds and the header has grown to 147 reals.
    EXPECT_EQ(In99(path.c_str(), "GROWN"), 0) << "with room the same stamp goes in";
    EXPECT_EQ(HeaderOf(path).size(), 147u * 8);
}

TEST_F(Stamp, LeftoversOfAnInterruptedCreationAreRefusedAndLeftAlone) {
    std::string emptyTables(12, '\0');
    emptyTables[0] = 'R';
    // Builds a twelve-byte file laid out as the comment says: the file header with no tables.
    emptyTables[4] = 64; // block size 64, version 0, no tables
    emptyTables[11] = 8;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"zero.nas", ""}, {"twelve.nas", "ABCDEFGHIJKL"}, {"header.nas", emptyTables}};
    for (const auto& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        // Any negative result counts as a refusal; the file must stay in place with its bytes and
        // get no backup.
        EXPECT_LT(In99(path.c_str(), "AB"), 0) << c.name;
        ASSERT_TRUE(fs::exists(path)) << c.name;
        EXPECT_EQ(*testsupport::ReadFile(path), c.bytes) << c.name;
        EXPECT_FALSE(fs::exists(path + ".bak")) << c.name;
    }
}

TEST_F(Stamp, TheHeaderIsRewrittenInTheLayoutOfItsReleaseCarryingUnknownFieldsAlong) {
    DrawingFacts facts;
    facts.release = 21.0;
    std::string older = DrawingSeries(139, facts);
    // The existing comment puts byte 600 at 664 after the rewrite. The 64-byte shift equals the
    // eight reals by which 139 grows to 147.
    older[600] = '\x55'; // record byte 664 in the current layout
    const std::string upgraded = Write("up.nas", ObjectFile(older));
    // Release 20.3 keeps its 139-real layout, so byte 1100 must stay where it is.
    facts.release = 20.3;
    std::string same = DrawingSeries(139, facts);
    same[1100] = '\x66';
    const std::string kept = Write("same.nas", ObjectFile(same));

    EXPECT_EQ(In99(upgraded.c_str(), "STAMPSTAMP12"), 0);
    EXPECT_EQ(In99(kept.c_str(), "STAMPSTAMP12"), 0);

    const std::string upgradedHeader = HeaderOf(upgraded);
    ASSERT_EQ(upgradedHeader.size(), 147u * 8);
    EXPECT_EQ(upgradedHeader[664], '\x55');
    // The header's name text at bytes 4 to 15 survives the rewrite unchanged.
    EXPECT_EQ(upgradedHeader.substr(4, 12), "Ground floor");
    EXPECT_EQ(StampOf(upgraded), "STAMPSTAMP12");

    const std::string keptHeader = HeaderOf(kept);
    ASSERT_EQ(keptHeader.size(), 139u * 8);
    EXPECT_EQ(keptHeader[1100], '\x66');
    EXPECT_EQ(StampOf(kept), "STAMPSTAMP12");

    int error = 0;
    const int unit = Open(upgraded, {.nameSize = 32}, error);
    int result = 0;
    // Series 1 must still hold what ObjectFile wrote there: the rewrite touches only series 0.
    EXPECT_EQ(AsString(ReadAll(unit, 1, 8, result)), testsupport::Reals8({1, 2, 3})) << "other series untouched";
    tavinf::C_CLOSE(unit, 0);
}

TEST_F(Stamp, OnlyAssistantFilesAreStamped) {
    // A plan file with a 61-real header of zeros is not an assistant file.
    const std::string plan = Write("plan.npl", ObjectFile(std::string(61 * 8, '\0')));
    const std::string before = *testsupport::ReadFile(plan);
    platform::SetLastError(0);
    EXPECT_EQ(In99(plan.c_str(), "AB"), -1);
    // The refusal sets last error 1 and leaves every byte of the plan file unchanged.
    EXPECT_EQ(platform::GetLastError(), 1u);
    EXPECT_EQ(*testsupport::ReadFile(plan), before);
    EXPECT_EQ(In99((dir / "missing.nas").c_str(), "AB"), -1);
    // A missing file and a null path are both refused with -1.
    EXPECT_EQ(In99(nullptr, "AB"), -1);
    // An assistant file with an empty header answers 12, not -1, so this case is told apart from a
    // file that cannot be opened.
    EXPECT_EQ(In99(Write("empty.nas", ObjectFile("")).c_str(), "AB"), 12);
}

TEST_F(Stamp, ATreeIsWalkedAndEveryAssistantFileStamped) {
    // The tree mixes a lower-case and an upper-case .nas file, a drawing, a text file and an empty
    // directory. Only the two .nas files may change.
    Write("tree/a.nas", ObjectFile(DrawingSeries(147, {})));
    Write("tree/sub/deeper/B.NAS", ObjectFile(DrawingSeries(80, {})));
    Write("tree/sub/drawing.ndw", ObjectFile(DrawingSeries(147, {})));
    Write("tree/sub/notes.txt", "text");
    fs::create_directories(dir / "tree/empty");
    EXPECT_EQ(In99((dir / "tree").c_str(), "TREE"), 0);
    EXPECT_EQ(platform::GetLastError(), 0u);
    EXPECT_EQ(StampOf(dir / "tree/a.nas"), std::string("TREE") + std::string(8, '\0'));
    EXPECT_EQ(StampOf(dir / "tree/sub/deeper/B.NAS"), std::string("TREE") + std::string(8, '\0'));
    // The drawing keeps the default stamp of DrawingFacts, so .ndw files are passed by.
    EXPECT_EQ(StampOf(dir / "tree/sub/drawing.ndw"), DrawingFacts().stamp);

    fs::create_directories(dir / "plain/x");
    Write("plain/x/readme.txt", "no assistant files here");
    // A tree without any assistant file is still a success.
    EXPECT_EQ(In99((dir / "plain").c_str(), "AB"), 0);

    Write("bad/broken.nas", "not a record file");
    ui.boxes.clear();
    // One broken .nas file makes the whole walk answer the record library's code for "not a record
    // file" and raise exactly one message box.
    EXPECT_EQ(In99((dir / "bad").c_str(), "AB"), tavinf::kRecordNotARecordFile) << "an open failure gives its code";
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(Stamp, DirectoriesBeyond159CharactersAreRefused) {
    // "/nested" is appended until the path is at least 170 characters, past the 159 that the test
    // name allows.
    std::string deep = dir.path();
    while (deep.size() < 170)
        deep += "/nested";
    fs::create_directories(deep);
    errno = 0;
    // The refusal is seen three ways: -1, errno 12 and last error 111.
    EXPECT_EQ(In99(deep.c_str(), "AB"), -1);
    EXPECT_EQ(errno, 12);
    EXPECT_EQ(platform::GetLastError(), 111u);
}

} // namespace
