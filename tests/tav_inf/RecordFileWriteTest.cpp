// Writing record files: creation and deletion, appends and replacement, room, the cut of files
// that shrank, mixed real sizes, the real-size rewrite, byte-order conversion and backups.
#include "RecordTestSupport.h"

#include "tav_inf/RealPattern.h"

#include "tests/support/RecordFileBuilder.h"
#include "tests/support/TestEnvironment.h"

#include "platform/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <numeric>

using namespace tavinftest;
using testsupport::BuildRecordFile;
using testsupport::Reals8;
using testsupport::RecordFileSpec;

namespace {

namespace fs = std::filesystem;

class RecordFileWrite : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scopedUi{ui};

    // Records a failure with the path and error but still returns the unit, so the test goes on;
    // later calls on a negative unit then fail too.
    int OpenOrFail(const std::string& path, const OpenArgs& args) {
        int error = 0;
        const int unit = Open(path, args, error);
        EXPECT_GE(unit, 0) << path << " error " << error;
        return unit;
    }

    // Reads a whole series as 8-byte elements and copies the bytes into doubles. The copy is
    // skipped for an empty series, and the result code is not checked here because callers compare
    // the values.
    std::vector<double> ReadReals(int unit, int series) {
        int result = 0;
        const std::vector<unsigned char> bytes = ReadAll(unit, series, 8, result);
        std::vector<double> reals(bytes.size() / 8);
        if (!bytes.empty())
            std::memcpy(reals.data(), bytes.data(), bytes.size());
        return reals;
    }
};

// Counts up from start; Sequence(3, 1) is {1, 2, 3}.
std::vector<double> Sequence(size_t count, double start) {
    std::vector<double> values(count);
    std::iota(values.begin(), values.end(), start);
    return values;
}

// Mode 1 creates a missing file at open, and closing with 0 after writing nothing removes it. With
// a real written, closing with 1 removes it as well.
TEST_F(RecordFileWrite, AnUpdateOpenCreatesAMissingFileAndAnEmptyCloseDeletesIt) {
    const std::string path = dir / "new.rec";
    const int unit = OpenOrFail(path, {.mode = 1});
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    EXPECT_FALSE(fs::exists(path));

    const int kept = OpenOrFail(path, {.mode = 1});
    const double value = 1.5;
    EXPECT_EQ(tavinf::C_WRITE(kept, 0, &value, 1), 1);
    EXPECT_EQ(tavinf::C_CLOSE(kept, 1), 0) << "disposition 1 deletes";
    EXPECT_FALSE(fs::exists(path));
}

// The file written with block size 64 and name size 4 must equal, byte for byte, what
// BuildRecordFile makes from the same series. Writer and builder therefore agree on the layout,
// and a read-only reopen gives back both series.
TEST_F(RecordFileWrite, WrittenSeriesSurviveReopeningInTheDocumentedLayout) {
    const std::string path = dir / "layout.rec";
    const int unit = OpenOrFail(path, {.mode = 1, .blockSize = 64, .nameSize = 4});
    const std::vector<double> header = {20.3, 19990315};
    const std::vector<double> longSeries = Sequence(50, 1); // 400 bytes: 6 full blocks and 16 bytes
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, header.data(), 2), 2);
    EXPECT_EQ(tavinf::C_WRITE(unit, 3, longSeries.data(), 50), 50);
    EXPECT_EQ(tavinf::C_SERLEN(unit, 3), 50);
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);

    RecordFileSpec expected;
    expected.blockSize = 64;
    expected.nameSize = 4;
    expected.series[0] = Reals8(header);
    expected.series[3] = Reals8(longSeries);
    const std::string built = BuildRecordFile(expected);
    const std::string written = *testsupport::ReadFile(path);
    EXPECT_EQ(written, built);

    const int again = OpenOrFail(path, {.blockSize = 64});
    EXPECT_EQ(ReadReals(again, 0), header);
    EXPECT_EQ(ReadReals(again, 3), longSeries);
    EXPECT_EQ(tavinf::C_CLOSE(again, 0), 0);
}

// Writes to one series append and return the new total: 3, then 7. After the series has been read,
// the next write replaces it and returns 4. Reading series 1 in between also ends the append, so
// only the last 3 reals survive the reopen.
TEST_F(RecordFileWrite, WritesAppendUntilAReadThenTheNextWriteReplaces) {
    const std::string path = dir / "append.rec";
    const int unit = OpenOrFail(path, {.mode = 1, .blockSize = 16});
    const std::vector<double> first = Sequence(3, 1), second = Sequence(4, 10);
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, first.data(), 3), 3);
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, second.data(), 4), 7);
    std::vector<double> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(ReadReals(unit, 0), both);

    EXPECT_EQ(tavinf::C_WRITE(unit, 0, second.data(), 4), 4);
    EXPECT_EQ(ReadReals(unit, 1), std::vector<double>());
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, first.data(), 3), 3);
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);

    const int again = OpenOrFail(path, {.blockSize = 16});
    EXPECT_EQ(ReadReals(again, 0), first);
    EXPECT_EQ(tavinf::C_CLOSE(again, 0), 0);
}

// With block size 8 each block holds one real. The write to series 2 ends the appending to series
// 1, so the next write to 1 replaces it with {100, 101}. A further write to 1 appends, returning 3
// and giving {100, 101, 1}.
TEST_F(RecordFileWrite, AWriteToAnotherSeriesFlushesAndFreedBlocksAreReused) {
    const std::string path = dir / "reuse.rec";
    const int unit = OpenOrFail(path, {.mode = 1, .blockSize = 8});
    const std::vector<double> a = Sequence(3, 1), b = Sequence(2, 100);
    EXPECT_EQ(tavinf::C_WRITE(unit, 1, a.data(), 3), 3);
    EXPECT_EQ(tavinf::C_WRITE(unit, 2, b.data(), 2), 2);
    EXPECT_EQ(tavinf::C_WRITE(unit, 1, b.data(), 2), 2);
    EXPECT_EQ(tavinf::C_WRITE(unit, 1, a.data(), 1), 3);
    EXPECT_EQ(ReadReals(unit, 1), std::vector<double>({100, 101, 1}));
    EXPECT_EQ(ReadReals(unit, 2), b);
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
}

TEST_F(RecordFileWrite, RefusesBadCountsAndWritesThatFindNoRoom) {
    const std::string path = dir / "full.rec";
    const int unit = OpenOrFail(path, {.mode = 1, .blockSize = 8}); // 4095 blocks of one real
    std::vector<double> values = Sequence(4096, 0);
    // A count of 0 is a bad argument.
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, values.data(), 0), tavinf::kRecordBadArgument);
    // 4096 reals cannot fit in 4095 one-real blocks and are refused as a whole. 4095 reals fill
    // the file, so not even one real fits into series 1.
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, values.data(), 4096), tavinf::kRecordNoRoom);
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, values.data(), 4095), 4095);
    EXPECT_EQ(tavinf::C_WRITE(unit, 1, values.data(), 1), tavinf::kRecordNoRoom);
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, values.data(), 4095), 4095) << "a replacement may reuse the series' blocks";
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    // After reopening, series 0 still holds the 4095 values, so the refused writes changed
    // nothing.
    const int again = OpenOrFail(path, {.blockSize = 8});
    EXPECT_EQ(ReadReals(again, 0), Sequence(4095, 0));
    EXPECT_EQ(tavinf::C_CLOSE(again, 0), 0);
}

TEST_F(RecordFileWrite, AFileThatShrankByMoreThan51200BytesIsCut) {
    // A file has spare bytes after its content. Opening it for update and closing it cuts exactly
    // those bytes when there are 60000, but keeps 50000 of them in place.
    for (const auto& [slack, cut] : {std::pair{60000, true}, std::pair{50000, false}}) {
        RecordFileSpec spec;
        spec.series[0] = Reals8({1, 2, 3});
        spec.trailingBytes = size_t(slack);
        const std::string path = dir / ("slack" + std::to_string(slack) + ".rec");
        testsupport::WriteFile(path, BuildRecordFile(spec));
        const uintmax_t before = fs::file_size(path);
        const int unit = OpenOrFail(path, {.mode = 1});
        EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
        EXPECT_EQ(fs::file_size(path), cut ? before - uintmax_t(slack) : before) << slack;
    }
}

// Tries two leftovers: an empty file and the first 12 header bytes. Read-only, the bare header
// fails with 200, and the empty file is not tried that way. An update open makes either one a
// working file whose written real reads back after reopening.
TEST_F(RecordFileWrite, LeftoversOfAnInterruptedCreationAreRebuiltOnUpdate) {
    const std::string header12 = BuildRecordFile(RecordFileSpec()).substr(0, 12);
    for (const std::string& leftover : {std::string(), header12}) {
        const std::string path = dir / "leftover.rec";
        testsupport::WriteFile(path, leftover);
        int error = 0;
        if (!leftover.empty()) {
            EXPECT_EQ(Open(path, {}, error), -1);
            EXPECT_EQ(error, 200) << "read only, a bare header has no tables";
        }
        const int unit = OpenOrFail(path, {.mode = 1, .blockSize = 8});
        const double value = 4;
        EXPECT_EQ(tavinf::C_WRITE(unit, 0, &value, 1), 1);
        EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
        const int again = OpenOrFail(path, {.blockSize = 8});
        EXPECT_EQ(ReadReals(again, 0), std::vector<double>{4});
        EXPECT_EQ(tavinf::C_CLOSE(again, 0), 0);
    }
}

// The file stores 4-byte reals. Under rules 2 and 3 an update open by an 8-byte caller reports 3
// reals and needs room for 3 doubles. Reads widen, so 20.3f returns as double(20.3f), not 20.3,
// and writes narrow back. After both rounds the file equals its original bytes.
TEST_F(RecordFileWrite, MixedUnitsWidenOnReadAndNarrowOnWrite) {
    RecordFileSpec spec;
    spec.realSize = 4;
    spec.blockSize = 8;
    spec.series[0] = testsupport::Reals4({1.5f, -2.0f, 20.3f});
    const std::string path = dir / "mixed.rec";
    testsupport::WriteFile(path, BuildRecordFile(spec));
    for (int rule : {2, 3}) {
        const int unit = OpenOrFail(path, {.mode = 1, .blockSize = 8, .rule = rule});
        EXPECT_EQ(tavinf::C_SERLEN(unit, 0), 3);
        std::vector<double> reals(3);
        EXPECT_EQ(tavinf::C_READ(unit, 0, reals.data(), 2), tavinf::kRecordBufferTooSmall);
        EXPECT_EQ(tavinf::C_READ(unit, 0, reals.data(), 3), 3);
        EXPECT_EQ(reals, std::vector<double>({1.5, -2.0, double(20.3f)}));
        EXPECT_EQ(tavinf::C_WRITE(unit, 0, reals.data(), 3), 3);
        EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    }
    EXPECT_EQ(*testsupport::ReadFile(path), BuildRecordFile(spec)) << "narrowing restores the stored patterns";
}

TEST_F(RecordFileWrite, RuleZeroRewritesTheFileInTheCallersRealSize) {
    RecordFileSpec spec;
    spec.realSize = 4;
    spec.blockSize = 16;
    spec.nameSize = 4;
    spec.series[0] = testsupport::Reals4({1.5f, 2.5f, 3.5f, 4.5f, 5.5f});
    spec.series[7] = testsupport::Reals4({-8.0f});
    spec.names[7] = "abc";
    const std::string path = dir / "rule0.rec";
    testsupport::WriteFile(path, BuildRecordFile(spec));
    int error = 0;
    // Under rule 0 the update open returns -1 with 18 and makes no backup. Still, the file then
    // opens with default arguments, gives back the same values as 8-byte reals, and has 8 in byte
    // 11.
    EXPECT_EQ(Open(path, {.mode = 1, .blockSize = 16, .nameSize = 4, .rule = 0}, error), -1);
    EXPECT_EQ(error, 18);
    EXPECT_FALSE(fs::exists(path + ".bak"));
    const int unit = OpenOrFail(path, {.blockSize = 16, .nameSize = 4});
    EXPECT_EQ(ReadReals(unit, 0), std::vector<double>({1.5, 2.5, 3.5, 4.5, 5.5}));
    EXPECT_EQ(ReadReals(unit, 7), std::vector<double>{-8.0});
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    const std::string rewritten = *testsupport::ReadFile(path);
    EXPECT_EQ(rewritten[11], 8);
    // size() - 32 + 28 is size() - 4: the last 4 bytes, one name of nameSize 4, must hold "abc"
    // and a zero.
    EXPECT_EQ(rewritten.substr(rewritten.size() - 32 + 28), std::string("abc") + '\0') << "names kept";
}

// Built with mark 0x80 and big-endian reals, the file is refused read-only with 5. Each update
// open converts it, reads native doubles and clears byte 1. Backup 2 leaves a .bak with the
// original bytes; backup 0 leaves none.
TEST_F(RecordFileWrite, AFileInTheOtherByteOrderIsConvertedOnUpdate) {
    RecordFileSpec spec;
    spec.byteOrderMark = 0x80;
    spec.bigEndianReals = true;
    spec.blockSize = 16;
    spec.series[0] = Reals8({1.0, 2.0, 3.0});
    spec.series[1] = Reals8({-7.25});
    const std::string path = dir / "foreign.rec";
    const std::string original = BuildRecordFile(spec);
    testsupport::WriteFile(path, original);
    int error = 0;
    EXPECT_EQ(Open(path, {.blockSize = 16}, error), -1);
    EXPECT_EQ(error, 5) << "read only cannot convert";

    for (int backup : {0, 2}) {
        testsupport::WriteFile(path, original);
        const int unit = OpenOrFail(path, {.mode = 1, .blockSize = 16, .backup = backup});
        EXPECT_EQ(ReadReals(unit, 0), std::vector<double>({1.0, 2.0, 3.0}));
        EXPECT_EQ(ReadReals(unit, 1), std::vector<double>{-7.25});
        EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
        EXPECT_EQ(fs::exists(path + ".bak"), backup == 2);
        if (backup == 2) {
            EXPECT_EQ(*testsupport::ReadFile(path + ".bak"), original);
        }
        const std::string converted = *testsupport::ReadFile(path);
        EXPECT_EQ(converted[1], 0) << "mark cleared";
        const int again = OpenOrFail(path, {.blockSize = 16});
        EXPECT_EQ(ReadReals(again, 0), std::vector<double>({1.0, 2.0, 3.0}));
        EXPECT_EQ(tavinf::C_CLOSE(again, 0), 0);
        // Removing the .bak keeps it from affecting the next round's existence check.
        fs::remove(path + ".bak");
    }
}

// Backup 2 copies the file as it stood before the update, so the .bak still matches the original
// after series 0 is overwritten with 9.
TEST_F(RecordFileWrite, BackupCopiesTheFileBeforeAnUpdate) {
    RecordFileSpec spec;
    spec.series[0] = Reals8({1});
    const std::string path = dir / "backup.rec";
    const std::string original = BuildRecordFile(spec);
    testsupport::WriteFile(path, original);
    const int unit = OpenOrFail(path, {.mode = 1, .backup = 2});
    const double value = 9;
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, &value, 1), 1);
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    EXPECT_EQ(*testsupport::ReadFile(path + ".bak"), original);
}

// Opens kMaxUnits units, each on its own new file. The next open fails with 14, and every unit
// then closes with 0.
TEST_F(RecordFileWrite, AtMost81UnitsAreOpenAtOnce) {
    std::vector<int> units;
    for (int i = 0; i < tavinf::kMaxUnits; ++i)
        units.push_back(OpenOrFail(dir / ("u" + std::to_string(i)), {.mode = 1}));
    int error = 0;
    EXPECT_EQ(Open(dir / "one-more", {.mode = 1}, error), -1);
    EXPECT_EQ(error, 14);
    for (int unit : units)
        EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
}

} // namespace

namespace {

// An 8-byte-real file opened with realSize 4 and rule 3: reads narrow into floats and writes
// widen. Only the first two values are compared, since 1.0e300 is beyond float range. A default
// reopen reads series 1 as the doubles 2.0 and 3.0.
TEST_F(RecordFileWrite, ACallerOfFourByteRealsNarrowsOnReadAndWidensOnWrite) {
    RecordFileSpec spec;
    spec.blockSize = 16;
    spec.series[0] = Reals8({1.5, -0.25, 1.0e300});
    const std::string path = dir / "narrow.rec";
    testsupport::WriteFile(path, BuildRecordFile(spec));
    const int unit = OpenOrFail(path, {.mode = 1, .blockSize = 16, .realSize = 4, .rule = 3});
    std::vector<float> reals(3);
    EXPECT_EQ(tavinf::C_READ(unit, 0, reals.data(), 3), 3);
    EXPECT_EQ(reals[0], 1.5f);
    EXPECT_EQ(reals[1], -0.25f);
    const std::vector<float> written = {2.0f, 3.0f};
    EXPECT_EQ(tavinf::C_WRITE(unit, 1, written.data(), 2), 2);
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    const int again = OpenOrFail(path, {.blockSize = 16});
    EXPECT_EQ(ReadReals(again, 1), std::vector<double>({2.0, 3.0}));
    EXPECT_EQ(tavinf::C_CLOSE(again, 0), 0);
}

} // namespace
