// Reading record files built byte by byte: chains over several blocks and runs, names, bad
// arguments, damaged chains and every truncation of a valid file.
#include "RecordTestSupport.h"

#include "tests/support/RecordFileBuilder.h"
#include "tests/support/TestEnvironment.h"

#include "platform/LastError.h"
#include "platform/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace tavinftest;
using testsupport::BuildRecordFile;
using testsupport::Reals8;
using testsupport::RecordFileSpec;

namespace {

// Each test gets its own temporary directory and a recorder for boxes; tests that expect silence
// check ui.boxes at the end.
class RecordFileRead : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scopedUi{ui};

    // Returns the full path of the file it wrote, so the result can go straight to Open.
    std::string Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(dir / name, bytes);
        return dir / name;
    }
};

// Deterministic filler: byte i is (i*31 + seed*7) & 0xFF. For seed 1 it starts 7, 38, 69. Sizes
// used here are multiples of 8, so they read back as whole reals.
std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + size_t(seed) * 7) & 0xFF);
    return bytes;
}

TEST_F(RecordFileRead, ReadsSeriesSpreadOverBlocksAndReportsTheirLengths) {
    RecordFileSpec spec;
    spec.blockSize = 64;
    spec.series[0] = Reals8({20.3, 19990315.0});
    // A 64-byte block holds 8 reals. Series 5 holds 192 bytes, 24 reals; series 128 holds 136
    // bytes, 17 reals.
    spec.series[5] = Pattern(64 * 3, 1);       // exactly three full blocks
    spec.series[128] = Pattern(64 * 2 + 8, 2); // the last block holds one real
    const std::string path = Write("a.rec", BuildRecordFile(spec));

    int error = 0;
    const int unit = Open(path, {.blockSize = 64}, error);
    ASSERT_GE(unit, 0) << error;
    // C_SERLEN counts 8-byte reals, hence content.size() / 8: 2, 24 and 17. The bytes read back
    // must equal the stored content exactly.
    for (const auto& [series, content] : spec.series) {
        EXPECT_EQ(tavinf::C_SERLEN(unit, series), int(content.size() / 8)) << series;
        int result = 0;
        EXPECT_EQ(AsString(ReadAll(unit, series, 8, result)), content) << series;
    }
    // A series that was never written has length 0, and reading it returns 0 reals even with room
    // for one.
    EXPECT_EQ(tavinf::C_SERLEN(unit, 7), 0);
    std::vector<char> none(8);
    EXPECT_EQ(tavinf::C_READ(unit, 7, none.data(), 1), 0);
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RecordFileRead, RefusesBadSeriesNumbersUnknownUnitsAndSmallBuffers) {
    RecordFileSpec spec;
    spec.series[0] = Reals8({1, 2, 3});
    int error = 0;
    const int unit = Open(Write("b.rec", BuildRecordFile(spec)), {}, error);
    ASSERT_GE(unit, 0);
    double buffer[3] = {7, 7, 7};
    // Series 129 and -1 are refused by both C_READ and C_SERLEN, while 128 was read in the test
    // above.
    EXPECT_EQ(tavinf::C_READ(unit, 129, buffer, 3), tavinf::kRecordBadSeries);
    EXPECT_EQ(tavinf::C_READ(unit, -1, buffer, 3), tavinf::kRecordBadSeries);
    EXPECT_EQ(tavinf::C_SERLEN(unit, 129), tavinf::kRecordBadSeries);
    // A buffer for 2 reals is smaller than the series' 3, so the read fails as a whole and writes
    // nothing.
    EXPECT_EQ(tavinf::C_READ(unit, 0, buffer, 2), tavinf::kRecordBufferTooSmall);
    EXPECT_EQ(buffer[0], 7) << "nothing is read into a buffer that is too small";
    // The unit was opened with default arguments, and the refusal shows they give a read-only
    // unit.
    EXPECT_EQ(tavinf::C_WRITE(unit, 0, buffer, 1), tavinf::kRecordReadOnly);
    // A unit number that was never handed out is refused by C_SERLEN and by C_CLOSE alike.
    EXPECT_EQ(tavinf::C_SERLEN(unit + 1000, 0), tavinf::kRecordUnknownUnit);
    EXPECT_EQ(tavinf::C_CLOSE(unit + 1000, 0), tavinf::kRecordUnknownUnit);
    // The refusals left the unit usable: a full-size buffer now receives all 3 reals.
    EXPECT_EQ(tavinf::C_READ(unit, 0, buffer, 3), 3);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
}

TEST_F(RecordFileRead, ChecksArgumentsAndHeadersInOrder) {
    RecordFileSpec valid;
    valid.series[0] = Reals8({1});
    const std::string good = Write("good.rec", BuildRecordFile(valid));
    RecordFileSpec wrongVersion = valid;
    // Version 0 combined with block size 16384 is refused with 16, even though the caller asks for
    // 16384 too.
    wrongVersion.blockSize = 16384;
    wrongVersion.version = 0;
    const std::string version0With16384 = Write("v0.rec", BuildRecordFile(wrongVersion));
    RecordFileSpec fourBytes = valid;
    fourBytes.realSize = 4;
    const std::string fourByteFile = Write("four.rec", BuildRecordFile(fourBytes));
    const std::string notRecord = Write("text.rec", "this is not a record file at all");

    struct Case {
        const char* label;
        std::string path;
        OpenArgs args;
        int error;
    };
    const Case cases[] = {
        {"block size not a multiple of 8", good, {.blockSize = 12}, 16},
        {"block size too large", good, {.blockSize = 32768}, 16},
        {"real size 6", good, {.realSize = 6}, 16},
        {"rule 4", good, {.rule = 4}, 16},
        {"mode 3", good, {.mode = 3}, 16},
        {"missing file read only", dir / "missing.rec", {}, 12},
        {"not a record file", notRecord, {}, 17},
        {"version 0 with block size 16384", version0With16384, {.blockSize = 16384}, 16},
        {"rule 1 with other real size", fourByteFile, {}, 18},
        {"rule 2 with a file of 8-byte reals", good, {.realSize = 4, .rule = 2}, 18},
        {"rule 0 read only with other real size", fourByteFile, {.rule = 0}, 5},
    };
    // Bad arguments give 16 even against the valid file, so they are rejected whatever the file
    // holds. File-level problems give 12, 17, 16, 18 or 5. Rule 0 read-only on 4-byte reals gives
    // 5, where rule 1 gives 18.
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_EQ(Open(c.path, c.args, error), -1) << c.label;
        EXPECT_EQ(error, c.error) << c.label;
    }
    int error = 0;
    const int name71 = 71, slot = -1, mode = 2, backup = 0, buffers = 1, block = 8192, real = 8, names = 0,
              reserved = 0, rule = 1;
    const std::string longName(71, 'x');
    // Called directly, C_OPEN refuses a name length of 71 with 16.
    EXPECT_EQ(
        tavinf::C_OPEN(slot, name71, longName.data(), mode, backup, buffers, block, real, names, reserved, rule, error),
        -1);
    EXPECT_EQ(error, 16);
    const int twoBuffers = 2;
    // A valid file name with 2 buffers is also refused with 16; the call above and the helper use
    // 1.
    EXPECT_EQ(tavinf::C_OPEN(slot, int(good.size()), good.data(), mode, backup, twoBuffers, block, real, names,
                             reserved, rule, error),
              -1);
    EXPECT_EQ(error, 16);
}

// A second open of a file already open here fails with 15, and the first unit still closes with 0.
TEST_F(RecordFileRead, OpeningTheSameFileTwiceIsRefused) {
    RecordFileSpec spec;
    spec.series[0] = Reals8({1});
    const std::string path = Write("twice.rec", BuildRecordFile(spec));
    int error = 0;
    const int first = Open(path, {}, error);
    ASSERT_GE(first, 0);
    EXPECT_EQ(Open(path, {}, error), -1);
    EXPECT_EQ(error, 15);
    EXPECT_EQ(tavinf::C_CLOSE(first, 0), 0);
}

// Each case overrides the chain and status tables of a file whose only real series is 1. The open
// still succeeds; the damage appears only when series 0 is followed. C_SERLEN and C_READ then
// return the same code.
TEST_F(RecordFileRead, DamagedChainsAreReportedAndSetLastError13) {
    struct Case {
        const char* label;
        std::vector<uint16_t> chain;
        std::vector<uint16_t> status;
        int expected;
    };
    // Block size 64, series 0 starts at block 1.
    const Case cases[] = {
        {"chain runs into a free block", {0, 2, 0}, {1}, tavinf::kRecordDamagedChain},
        {"chain loops", {0, 2, 1}, {1}, tavinf::kRecordDamagedChain},
        {"next block beyond the entries", {0, 5000}, {1}, tavinf::kRecordDamagedChain},
        {"last block holds more than a block", {0, uint16_t(0x10000 - 65)}, {1}, tavinf::kRecordDamagedChain},
        {"first block beyond the entries", {0, uint16_t(0x10000 - 8)}, {4096}, tavinf::kRecordNoRoom},
    };
    for (const Case& c : cases) {
        RecordFileSpec spec;
        spec.blockSize = 64;
        spec.chainOverride = c.chain;
        spec.statusOverride = c.status;
        spec.series[1] = Reals8({1, 2});
        const std::string path = Write("damaged.rec", BuildRecordFile(spec));
        int error = 0;
        const int unit = Open(path, {.blockSize = 64}, error);
        ASSERT_GE(unit, 0) << c.label;
        // Last error is cleared first, so a 13 can only come from following the damaged chain; the
        // kRecordNoRoom case does not check it.
        platform::SetLastError(0);
        std::vector<double> buffer(64);
        EXPECT_EQ(tavinf::C_SERLEN(unit, 0), c.expected) << c.label;
        EXPECT_EQ(tavinf::C_READ(unit, 0, buffer.data(), 64), c.expected) << c.label;
        if (c.expected == tavinf::kRecordDamagedChain) {
            EXPECT_EQ(platform::GetLastError(), 13u) << c.label;
        }
        EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    }
}

// Opens every prefix of a valid file, from empty to whole. Either the open fails with 1, 16, 17 or
// 200, or every series from 0 to kMaxSeries reads to a count, a system error or a damaged chain. A
// unit that opened must always close with 0.
TEST_F(RecordFileRead, EveryTruncationOfAValidFileEndsInADefinedResult) {
    RecordFileSpec spec;
    spec.blockSize = 32;
    spec.nameSize = 8;
    spec.series[0] = Pattern(80, 3);
    spec.series[2] = Pattern(40, 4);
    spec.names[0] = "header";
    const std::string whole = BuildRecordFile(spec);
    const std::string path = dir / "cut.rec";
    // The bound is <=, so the last pass writes the complete file.
    for (size_t length = 0; length <= whole.size(); ++length) {
        testsupport::WriteFile(path, whole.substr(0, length));
        int error = 0;
        const int unit = Open(path, {.blockSize = 32, .nameSize = 8}, error);
        if (unit < 0) {
            EXPECT_TRUE(error == 1 || error == 16 || error == 17 || error == 200) << length << ": " << error;
            continue;
        }
        for (int series = 0; series <= tavinf::kMaxSeries; ++series) {
            int result = 0;
            const std::vector<unsigned char> bytes = ReadAll(unit, series, 8, result);
            EXPECT_TRUE(result >= 0 || result == tavinf::kRecordSystemError || result == tavinf::kRecordDamagedChain)
                << length << " series " << series << ": " << result;
        }
        EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    }
    int error = 0;
    // The whole file is restored so series 2 can be checked against its content from a complete
    // file.
    testsupport::WriteFile(path, whole);
    const int unit = Open(path, {.blockSize = 32, .nameSize = 8}, error);
    ASSERT_GE(unit, 0);
    int result = 0;
    EXPECT_EQ(AsString(ReadAll(unit, 2, 8, result)), spec.series[2]);
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
}

} // namespace

namespace {

// C_OPEN joins the name to the directory set for a path slot. Setting slot 1 to dir lets the bare
// name find the file written there. Setting slot 2 fails here, and opening through slots 2, 34, 35
// or -2 is refused with 16.
TEST_F(RecordFileRead, NamesAreJoinedWithTheirPathSlot) {
    RecordFileSpec spec;
    spec.series[0] = Reals8({1});
    Write("slotted.rec", BuildRecordFile(spec));
    ASSERT_TRUE(tavinf::SetPathSlot(1, dir.path()));
    // The stored directory gains a trailing "/".
    EXPECT_EQ(tavinf::PathSlotDirectory(1), dir.path() + "/");
    EXPECT_FALSE(tavinf::SetPathSlot(1, std::string(159, 'd'))) << "159 characters and the separator are too long";
    EXPECT_FALSE(tavinf::SetPathSlot(2, dir.path()));

    const std::string name = "slotted.rec";
    const int length = int(name.size()), mode = 2, backup = 0, buffers = 1, block = 8192, real = 8, names = 0,
              reserved = 0, rule = 1;
    int error = 0;
    const int slot1 = 1;
    const int unit =
        tavinf::C_OPEN(slot1, length, name.data(), mode, backup, buffers, block, real, names, reserved, rule, error);
    ASSERT_GE(unit, 0) << error;
    EXPECT_EQ(tavinf::C_SERLEN(unit, 0), 1);
    EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    for (const int slot : {2, 34, 35, -2}) {
        EXPECT_EQ(
            tavinf::C_OPEN(slot, length, name.data(), mode, backup, buffers, block, real, names, reserved, rule, error),
            -1)
            << slot;
        EXPECT_EQ(error, 16) << slot;
    }
}

} // namespace
