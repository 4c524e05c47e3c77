// COR_GetObjectInfo and COR_GetObjectVersion: path classification, every header layout, release
// rounding, dates, legacy headers and the conversion of old DOS texts.
#include "ObjectFixtures.h"

#include "tav_inf/DosText.h"
#include "tav_inf/tav_inf.h"

#include "platform/LastError.h"
#include "platform/ScriptedUserInterface.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

using namespace tavinftest;

namespace {

/// Everything COR_GetObjectInfo gives, with the time and real outputs preset to show untouched ones.
struct Info {
    int result = 0;
    int kind = 0, release = 0, number1 = 7, number2 = 7;
    time_t times[3] = {111, 111, 111};
    double reals[2] = {9, 9};
    // Each text buffer is one byte longer than the text it takes (70, 48, 10, 32 and 12
    // characters); all start as "x", the numbers at 7, times at 111, reals at 9.
    char name[71] = "x", second[49] = "x", third[11] = "x", fourth[33] = "x", stamp[13] = "x";
};

// Passes every output of Info to COR_GetObjectInfo in order and keeps the return value in result.
Info GetInfo(const std::string& path) {
    Info info;
    info.result = COR_GetObjectInfo(path.c_str(), &info.kind, &info.release, &info.times[0], &info.times[1],
                                    &info.times[2], &info.number1, &info.number2, info.reals, info.name, info.second,
                                    info.third, info.fourth, info.stamp);
    return info;
}

// The time_t an expected date should come out as: midnight of that day in the local zone, with
// mktime told that no summer time applies.
time_t LocalMidnight(int year, int month, int day) {
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_isdst = 0;
    return std::mktime(&calendar);
}

// Pads with zero bytes (or cuts) to size, because the tests compare whole fixed buffers, zeros
// after the text included.
std::string Padded(const std::string& text, size_t size) {
    std::string padded = text;
    padded.resize(size, '\0');
    return padded;
}

class ObjectInfo : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scopedUi{ui};
    testsupport::ScopedEnv env;

    // Clears LC_ALL and LC_MESSAGES and sets LANG to C, so that the user starts as not German, and
    // points TARVELMOOR_REGISTRY at the test's directory. The old-text decision is forgotten
    // before and after each test because it is kept for the process.
    void SetUp() override {
        env.set("LC_ALL", std::nullopt);
        env.set("LC_MESSAGES", std::nullopt);
        env.set("LANG", "C");
        env.set("TARVELMOOR_REGISTRY", dir.path());
        tavinf::ForgetOldTextDecision();
    }
    void TearDown() override { tavinf::ForgetOldTextDecision(); }

    std::string Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(dir / name, bytes);
        // The full native path of the written file.
        return dir / name;
    }
};

TEST_F(ObjectInfo, ClassifiesPathsByNameAndExtension) {
    const struct {
        const char* name;
        int kind;
    } cases[] = {
        {"house.ndw", 0},     {"HOUSE.NDW", 0},     {"plan.Npl", 33},     {"helper.nas", 71},    {"TB123456.000", 32},
        {"pb000001.000", 69}, {"Pb123456.000", 69}, {"tb12345a.000", -1}, {"tb123456.0001", -1}, {"tb1234567.000", -1},
        {"xb123456.000", -1}, {"house.dwg", -1},    {"noextension", -1},
    };
    // Every file holds the same valid 147-real drawing, so only the name decides the kind: .ndw 0,
    // .npl 33, .nas 71, tb or pb with six digits and .000 32 or 69, in any letter case, and -1
    // otherwise.
    for (const auto& c : cases) {
        const Info info = GetInfo(Write(c.name, ObjectFile(DrawingSeries(147, {}))));
        EXPECT_EQ(info.kind, c.kind) << c.name;
        // A rejected name also makes the whole call fail.
        if (c.kind < 0) {
            EXPECT_EQ(info.result, -1) << c.name;
        }
    }
    // A missing file, an empty path and a null path fail as well.
    EXPECT_EQ(GetInfo(dir / "missing.ndw").result, -1);
    EXPECT_EQ(GetInfo("").result, -1);
    EXPECT_EQ(COR_GetObjectVersion(nullptr), -1);
    // A directory of 170 characters below the test directory makes the call fail although the file
    // exists.
    const std::string longDirectory = dir / std::string(170, 'd');
    EXPECT_EQ(GetInfo(Write(std::string(170, 'd') + "/a.ndw", ObjectFile(DrawingSeries(147, {})))).result, -1)
        << longDirectory;
}

TEST_F(ObjectInfo, DotComponentsAreTakenOutBeforeTheLengthsAreMeasured) {
    Write("T/x.ndw", ObjectFile(DrawingSeries(147, {})));
    // A working directory of 155 characters: joined as it stands, "../../T/" would make the
    // directory longer than 159; taken out, it is dir/T/.
    const size_t deepSize = 155 - dir.path().size() - 2;
    const std::string work = dir / (std::string(deepSize / 2, 'w') + "/" + std::string(deepSize - deepSize / 2, 'v'));
    ASSERT_EQ(work.size(), 155u);
    std::filesystem::create_directories(work);
    const auto previous = std::filesystem::current_path();
    // The relative paths below are resolved against this directory; the old one is put back before
    // the expectations run.
    std::filesystem::current_path(work);
    const Info viaParents = GetInfo("../../T/x.ndw");
    const Info viaDot = GetInfo("./../../T/./x.ndw");
    const int stamped = In99("../../T/x.ndw", "AB");
    std::filesystem::current_path(previous);
    EXPECT_EQ(viaParents.result, 0);
    EXPECT_EQ(viaDot.result, 0);
    // In99 on the .ndw path fails with -1 and leaves the last error at 1, which the test expects
    // once the file was found and classified.
    EXPECT_EQ(stamped, -1) << "found and classified, but no assistant file";
    EXPECT_EQ(platform::GetLastError(), 1u);
    EXPECT_EQ(GetInfo(dir / "T/../T/x.ndw").result, 0);
    // missing/.. is taken out without the disk, so the missing directory is never needed.
    EXPECT_EQ(GetInfo(dir / "missing/../T/x.ndw").result, 0) << "taken out without asking the disk";
    // Taking out the trailing .. leaves the directory T, which is no object file.
    EXPECT_EQ(COR_GetObjectVersion((dir / "T/x.ndw/..").c_str()), -1) << "the directory T is no object file";
}

TEST_F(ObjectInfo, ReadsEveryDrawingLayout) {
    DrawingFacts facts;
    // The name fills all 70 characters, so a cut at the end cannot hide behind a terminating zero.
    facts.name = "Ground floor, north wing, stairs and lift shaft of block C, level 0 EN"; // all 70 characters
    ASSERT_EQ(facts.name.size(), 70u);
    for (int layout : {147, 139, 137, 80, 60, 44, 36}) {
        // Layouts from 80 reals on carry release 20.3, the older ones 18.5; they are expected ten
        // times as whole numbers, 203 and 185.
        facts.release = layout >= 80 ? 20.3 : 18.5;
        const Info info =
            GetInfo(Write("d" + std::to_string(layout) + ".ndw", ObjectFile(DrawingSeries(layout, facts))));
        ASSERT_EQ(info.result, 0) << layout;
        EXPECT_EQ(info.kind, 0);
        EXPECT_EQ(info.release, layout >= 80 ? 203 : 185) << layout;
        EXPECT_EQ(info.times[0], LocalMidnight(2009, 2, 14)) << layout;
        EXPECT_EQ(info.times[1], LocalMidnight(2010, 3, 1)) << layout;
        EXPECT_EQ(info.times[2], 0) << layout;
        EXPECT_EQ(info.reals[0], 1.25) << layout;
        EXPECT_EQ(info.reals[1], -3.5) << layout;
        EXPECT_EQ(info.number1, 0);
        EXPECT_EQ(info.number2, 0);
        EXPECT_EQ(std::string(info.name, 70), Padded(facts.name, 70)) << layout;
        EXPECT_EQ(std::string(info.second, 48), Padded(facts.secondText, 48)) << layout;
        EXPECT_STREQ(info.third, "");
        EXPECT_STREQ(info.fourth, "");
        // Layouts of 80 reals and more give the 12-byte stamp with a zero after it; the older ones
        // give four zero bytes followed by the bytes of the double -1.0.
        if (layout >= 80) {
            EXPECT_EQ(std::string(info.stamp, 13), facts.stamp + '\0') << layout;
        } else {
            const double minusOne = -1.0;
            EXPECT_EQ(std::string(info.stamp, 12),
                      std::string(4, '\0') + std::string(reinterpret_cast<const char*>(&minusOne), 8))
                << layout;
        }
    }
}

TEST_F(ObjectInfo, RoundsTheReleaseHalfAwayFromZero) {
    const struct {
        double release;
        int info;
        int version;
    } cases[] = {{20.3, 203, 20}, {20.25, 203, 20}, {19.96, 200, 20}, {9.94, 99, 9}, {21.0, 210, 21}};
    for (const auto& c : cases) {
        DrawingFacts facts;
        facts.release = c.release;
        // Each case rewrites the same file, so both calls read that case's release.
        const std::string path = Write("r.ndw", ObjectFile(DrawingSeries(147, facts)));
        EXPECT_EQ(GetInfo(path).release, c.info) << c.release;
        EXPECT_EQ(COR_GetObjectVersion(path.c_str()), c.version) << c.release;
    }
}

TEST_F(ObjectInfo, ReadsThePlanHeader) {
    // A plan header of 61 reals (488 bytes): texts at 0, 70, 118 and 128, two 16-bit numbers at
    // 196 and 200, the release at 280 and three dates at 288, 296 and 304.
    std::string header(61 * 8, '\0');
    const std::string name = "Plan of the ground floor, north wing, with the stairs and the lift END";
    ASSERT_EQ(name.size(), 70u);
    PutText(header, 0, name);
    PutText(header, 70, "Plan second");
    PutText(header, 118, "0123456789");
    PutText(header, 128, "Fourth text");
    const int16_t number1 = 42, number2 = -3;
    std::memcpy(header.data() + 196, &number1, 2);
    std::memcpy(header.data() + 200, &number2, 2);
    PutReal(header, 280, 20.1);
    PutReal(header, 288, 20000101);
    // A date of 0 is expected to give a time of 0.
    PutReal(header, 296, 0);
    PutReal(header, 304, 20201231);
    const Info info = GetInfo(Write("pb123456.000", ObjectFile(header)));
    ASSERT_EQ(info.result, 0);
    EXPECT_EQ(info.kind, 69);
    EXPECT_EQ(info.release, 201);
    EXPECT_EQ(info.times[0], LocalMidnight(2000, 1, 1));
    EXPECT_EQ(info.times[1], 0);
    EXPECT_EQ(info.times[2], LocalMidnight(2020, 12, 31));
    EXPECT_EQ(info.number1, 42);
    EXPECT_EQ(info.number2, -3);
    // The plan header yields -1.0 for both reals and an empty stamp.
    EXPECT_EQ(info.reals[0], -1.0);
    EXPECT_EQ(info.reals[1], -1.0);
    EXPECT_EQ(std::string(info.name), name);
    EXPECT_EQ(std::string(info.second), "Plan second");
    EXPECT_EQ(std::string(info.third), "0123456789");
    EXPECT_EQ(std::string(info.fourth), "Fourth text");
    EXPECT_STREQ(info.stamp, "");
}

TEST_F(ObjectInfo, ReadsTheLegacyHeaderOfEitherFamily) {
    const std::string text = "Legacy drawing name that runs on and on beyond seventy characters of text, surely";
    for (const char* name : {"old.ndw", "old.npl"}) {
        // The release 12.0 is expected as 120 and the six-digit date 990315 as 15 March 1999,
        // whether the name is a drawing's or a plan's.
        const Info info = GetInfo(Write(name, ObjectFile(LegacySeries(12.0, 990315, 0, text))));
        ASSERT_EQ(info.result, 0) << name;
        EXPECT_EQ(info.release, 120);
        EXPECT_EQ(info.times[0], LocalMidnight(1999, 3, 15));
        EXPECT_EQ(info.times[1], 0);
        EXPECT_EQ(info.times[2], 0);
        EXPECT_EQ(info.reals[0], 7.5);
        EXPECT_EQ(info.reals[1], 8.5);
        // Only the first 70 of the text's 81 characters reach the name; the other text outputs
        // come out as spaces.
        EXPECT_EQ(std::string(info.name), text.substr(0, 70));
        EXPECT_EQ(std::string(info.second), std::string(48, ' '));
        EXPECT_EQ(std::string(info.third), std::string(10, ' '));
        EXPECT_EQ(std::string(info.fourth), std::string(32, ' '));
        EXPECT_EQ(std::string(info.stamp), std::string(12, ' '));
    }
}

TEST_F(ObjectInfo, EmptyAndUnknownHeaderLengthsFailAndLeaveTheOutputsAlone) {
    // An empty series 0 (no header at all) gives 12; five reals, a 147-real drawing under a plan
    // name and 61 reals under a drawing name give -1.
    const struct {
        const char* name;
        std::string header;
        int result;
    } cases[] = {
        {"empty.ndw", "", 12},
        {"five.ndw", std::string(5 * 8, '\0'), -1},
        {"plan147.npl", DrawingSeries(147, {}), -1},
        {"drawing61.ndw", std::string(61 * 8, '\0'), -1},
    };
    for (const auto& c : cases) {
        const Info info = GetInfo(Write(c.name, ObjectFile(c.header)));
        EXPECT_EQ(info.result, c.result) << c.name;
        // Whatever the failure, release becomes -1, number1 0 and the name empty, while the times
        // and reals keep their preset values.
        EXPECT_EQ(info.release, -1) << c.name;
        EXPECT_EQ(info.times[0], 111) << c.name;
        EXPECT_EQ(info.reals[0], 9) << c.name;
        EXPECT_EQ(info.number1, 0) << c.name;
        EXPECT_STREQ(info.name, "") << c.name;
    }
    // Bytes that are no record file fail too, yet the kind from the .ndw extension is still
    // reported.
    const Info notRecord = GetInfo(Write("text.ndw", "plain text"));
    EXPECT_EQ(notRecord.result, -1);
    EXPECT_EQ(notRecord.kind, 0);
    EXPECT_EQ(COR_GetObjectVersion((dir / "empty.ndw").c_str()), -1);
}

TEST_F(ObjectInfo, ADamagedHeaderChainIsALengthNoLayoutUses) {
    // Block size 64; series 0 starts at the first entry of the status table.
    const struct {
        const char* label;
        std::vector<uint16_t> chain;
        // The status entry of series 0: the block its header chain starts at.
        uint16_t firstBlock;
    } cases[] = {
        {"chain runs into a free block", {0, 2, 0}, 1},
        {"chain loops", {0, 2, 1}, 1},
        {"last block holds more than a block", {0, uint16_t(0x10000 - 65)}, 1},
        {"first block beyond the entries", {0, uint16_t(0x10000 - 8)}, 4096},
    };
    // Block 1 leads to block 2, whose entry 0 marks it free; blocks 1 and 2 point at each other;
    // the only block claims 65 bytes of 64; the start 4096 lies past the chain entries.
    for (const auto& c : cases) {
        testsupport::RecordFileSpec spec;
        spec.blockSize = 64;
        spec.chainOverride = c.chain;
        // The override replaces the whole status table, so only series 0 is listed and series 1 is
        // left without a status entry.
        spec.statusOverride = {c.firstBlock};
        // Series 1 still supplies block content, which BuildRecordFile pads or cuts to the chain
        // override's length.
        spec.series[1] = testsupport::Reals8({1, 2});
        const std::string path = Write("damaged.ndw", testsupport::BuildRecordFile(spec));
        EXPECT_EQ(GetInfo(path).result, -1) << c.label;
        EXPECT_EQ(COR_GetObjectVersion(path.c_str()), -1) << c.label;
        // The same damaged file under a .nas name makes In99 fail as well.
        const std::string assistant = Write("damaged.nas", testsupport::BuildRecordFile(spec));
        EXPECT_EQ(In99(assistant.c_str(), "STAMP"), -1) << c.label;
    }
}

TEST_F(ObjectInfo, OldTextsAreConvertedFromDosOnlyForGermanUsers) {
    DrawingFacts facts;
    // The name mixes bytes to be converted with dots, so that its last converted byte sits at
    // character 66 of 70.
    facts.name = "Gr\x81n \x84rger \x99l \xE1" + std::string(50, '.') + "\x94"; // the last at character 66
    facts.release = 17.5;
    // Layout 36 with release 17.5 is the old case; the same facts in layout 147 with release 20.3
    // are the new one.
    const std::string oldPath = Write("old.ndw", ObjectFile(DrawingSeries(36, facts)));
    facts.release = 20.3;
    const std::string newPath = Write("new.ndw", ObjectFile(DrawingSeries(147, facts)));
    const std::string dosName = Padded(facts.name, 70);
    // The bytes the old name is expected to turn into.
    const std::string windowsName = Padded("Gr\xFCn \xE4rger \xD6l \xDF" + std::string(50, '.') + "\xF6", 70);

    EXPECT_EQ(std::string(GetInfo(oldPath).name, 70), dosName) << "not German";
    env.set("LANG", "de_DE.UTF-8");
    // Without this, the not-German decision from the first call would still hold.
    tavinf::ForgetOldTextDecision();
    EXPECT_EQ(std::string(GetInfo(oldPath).name, 70), windowsName);
    EXPECT_EQ(std::string(GetInfo(newPath).name, 70), dosName) << "80 reals and more are never converted";
    env.set("LANG", "C");
    // LANG is back to C, but the decision was not forgotten, so the old text is still converted.
    EXPECT_EQ(std::string(GetInfo(oldPath).name, 70), windowsName) << "decided once per process";
}

TEST_F(ObjectInfo, GermanIsDecidedFromTheLocaleOrTheKeyboardLayout) {
    const struct {
        const char* lcAll;
        const char* lang;
        const char* layout;
        bool german;
    } cases[] = {
        {nullptr, "de_AT.UTF-8", nullptr, true}, {nullptr, "en_US.UTF-8", nullptr, false},
        {"de_CH", "en_US", nullptr, true},       {"en_GB", "de_DE", nullptr, false},
        {nullptr, "C", "00000407", true},        {nullptr, "C", "00000807", true},
        {nullptr, "C", "00000409", false},       {nullptr, "C", "nonsense", false},
    };
    for (const auto& c : cases) {
        // Each pass sets LC_ALL and LANG anew; ScopedEnv keeps their values from before the test
        // and restores them after it.
        env.set("LC_ALL", c.lcAll ? std::optional<std::string>(c.lcAll) : std::nullopt);
        env.set("LANG", c.lang);
        auto& settings = platform::SettingsStore::instance();
        // A layout case stores value 1 under Keyboard Layout\Preload in the user hive; the others
        // delete it, so no earlier case leaves its layout behind.
        if (c.layout)
            ASSERT_TRUE(settings.setString(platform::Hive::User, "Keyboard Layout\\Preload", "1", c.layout));
        else
            settings.deleteValue(platform::Hive::User, "Keyboard Layout\\Preload", "1");
        // IsGermanUser is asked after each change and answers afresh; LC_ALL wins over LANG, and
        // under LANG C the stored layout decides.
        EXPECT_EQ(tavinf::IsGermanUser(), c.german)
            << (c.lcAll ? c.lcAll : "-") << " " << c.lang << " " << (c.layout ? c.layout : "-");
    }
}

} // namespace
