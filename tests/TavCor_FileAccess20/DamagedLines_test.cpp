// project.dat with a damaged line: readers find every other record, a line out of place stops every
// change before it touches anything, and a damaged line of the record length is never reused. A half
// line at the end whose writer still holds it is an append under way.
#include "StoreFixture.h"

#include "platform/ScriptedUserInterface.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <fstream>

namespace {

// Each test starts with four projects, P1 to P4, in project.dat. m_ui collects the message boxes
// shown. m_scope is declared after m_ui, so it is built from a fully constructed m_ui and
// destroyed before it.
class DamagedLines : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        for (const char* name : {"P1", "P2", "P3", "P4"})
            create(name);
        UnCachPrjList();
    }
    /// Replaces record line `line` (1 = the first record) by `bytes` (with its line end).
    void damage(int line, const std::string& bytes) {
        std::string file = testsupport::ReadFile(projectDat()).value_or("");
        // The first line is a header. Every record line has the length of the first record line,
        // so record n starts at header + (n - 1) × lineLength. Example: with an 11-byte header and
        // 200-byte lines, record 2 starts at 211.
        size_t length = file.find('\n') + 1;
        size_t lineLength = file.find('\n', length) + 1 - length;
        file.replace(length + (line - 1) * lineLength, lineLength, bytes);
        testsupport::WriteFile(projectDat(), file);
        UnCachPrjList();
    }
    bool boxSaid(const std::string& text) const {
        for (const auto& box : m_ui.boxes)
            if (box.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    platform::ScriptedUserInterface m_ui;
    platform::ScopedUserInterface m_scope{m_ui};
};

TEST_F(DamagedLines, ALineOutOfPlaceHidesNothingAndStopsEveryChange) {
    // The replacement has a different length, which shifts every later line out of place.
    damage(2, "P2 and one byte too many\n");
    PRJ record;
    for (const char* name : {"P1", "P3", "P4"})
        EXPECT_EQ(get_project_info(name, record), 0) << name;
    // -3 means the damaged record's name is simply not found.
    EXPECT_EQ(get_project_info("P2", record), -3);
    int count = 0;
    std::vector<PRJ> list;
    ASSERT_EQ(ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr), 0);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(boxSaid("damaged lines that are not read as projects: line 3."));
    std::vector<std::string> visited;
    ASSERT_EQ(ltbpliC_visit(kSlotAdministration, kPrjListAll, nullptr, [&](const PRJ& listed) {
                  visited.push_back(TrimProjectName(listed.name));
                  return true;
              }),
              0);
    EXPECT_EQ(visited, (std::vector<std::string>{"P1", "P3", "P4"}));

    const std::string before = testsupport::ReadFile(projectDat()).value_or("");
    uint32_t number = 0;
    std::string directory;
    // Each change is refused with -1 before it writes. The file is compared byte for byte below,
    // and P3's project directory is left in place.
    EXPECT_EQ(ltbpcrC(kSlotAdministration, "P5", "HOSTA", {}, false, number, directory), -1);
    EXPECT_EQ(ltbprmC(kSlotAdministration, "P3", number), -1);
    EXPECT_TRUE(std::filesystem::is_directory(m_installation->nativeProjectRoot("HOSTA") + "/n0000003.prj"));
    EXPECT_EQ(ltbpreC(kSlotAdministration, "P4", "P4 new"), -1);
    EXPECT_NE(put_project_status("P1", kFlagLocked), 0);
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    EXPECT_EQ(lock_prj_info(handle, get_prj_position(handle, "P3"), kPrjLock), -1);
    close_prj_info(handle);
    EXPECT_EQ(testsupport::ReadFile(projectDat()).value_or(""), before);
    EXPECT_TRUE(boxSaid("line 3 does not have the length of a record"));
}

TEST_F(DamagedLines, ADamagedFirstLineDoesNotDecideTheLineLength) {
    // Eight bytes more make a length that a file with two user containers would have.
    std::string file = testsupport::ReadFile(projectDat()).value_or("");
    // The header is 11 bytes long here, so the first record line ends at the first '\n' found from
    // offset 11.
    size_t lineLength = file.find('\n', 11) + 1 - 11;
    // The first record keeps its content but is 8 bytes longer, yet the other records must still
    // be found at their places.
    damage(1, file.substr(11, lineLength - 1) + "00000000\n");
    PRJ record;
    for (const char* name : {"P2", "P3", "P4"})
        EXPECT_EQ(get_project_info(name, record), 0) << name;
}

TEST_F(DamagedLines, ADamagedLineOfTheRecordLengthIsSkippedAndNeverReused) {
    std::string file = testsupport::ReadFile(projectDat()).value_or("");
    size_t lineLength = file.find('\n', 11) + 1 - 11;
    // The garbage has exactly the record length, so the lines after it stay in place.
    const std::string garbage = std::string(lineLength - 1, '?') + "\n";
    damage(2, garbage);
    uint32_t number = 0;
    ASSERT_EQ(ltbprmC(kSlotAdministration, "P1", number), 0);
    std::string directory;
    ASSERT_EQ(ltbpcrC(kSlotAdministration, "P5", "HOSTA", {}, false, number, directory), 0);
    ASSERT_EQ(ltbpcrC(kSlotAdministration, "P6", "HOSTA", {}, false, number, directory), 0);
    file = testsupport::ReadFile(projectDat()).value_or("");
    EXPECT_EQ(file.substr(11 + lineLength, lineLength), garbage);
    // Removing P1 frees record 1 and P5 takes it. P6 cannot go into the damaged slot 2, which
    // stays byte for byte, so P6 must land elsewhere.
    EXPECT_EQ(file.substr(11, 2), "P5") << "the free slot is reused";
    PRJ record;
    EXPECT_EQ(get_project_info("P6", record), 0);
}

TEST_F(DamagedLines, AnUnendedLastLineIsAnAppendWhileItsWriterHoldsIt) {
    create("P5");
    const std::string whole = testsupport::ReadFile(projectDat()).value_or("");
    const size_t lineLength = whole.find('\n', 11) + 1 - 11;
    // The last record line is cut in its middle. Example: with 200-byte lines, the last 100 bytes
    // are removed.
    const size_t half = whole.size() - lineLength / 2;
    const auto list = [] {
        std::vector<std::string> names;
        ltbpliC_visit(kSlotAdministration, kPrjListAll, nullptr, [&](const PRJ& listed) {
            names.push_back(TrimProjectName(listed.name));
            return true;
        });
        return names;
    };
    // Another workstation has locked the last line and written its first half so far.
    int writer = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    // Record 5 holds P5, the last record. The lock stands for the workstation still writing it.
    ASSERT_EQ(lock_prj_info(writer, 5, kPrjLock), 0);
    std::filesystem::resize_file(projectDat(), half);
    UnCachPrjList();
    uint32_t number = 0;
    EXPECT_EQ(ltbprmC(kSlotAdministration, "P3", number), 0);
    EXPECT_EQ(list(), (std::vector<std::string>{"P1", "P2", "P4"}));
    // While the half line's record is locked, it is taken as an append under way: the removal
    // works, only P5 is left out of the list, and no box is shown.
    EXPECT_TRUE(m_ui.boxes.empty());
    {
        std::ofstream rest(projectDat(), std::ios::binary | std::ios::app);
        rest << whole.substr(half);
    }
    close_prj_info(writer);
    // Once the rest is appended and the writer closes, P5 is listed again.
    EXPECT_EQ(list(), (std::vector<std::string>{"P1", "P2", "P4", "P5"}));

    // Nobody writes on at a half line left behind: the file is damaged.
    std::filesystem::resize_file(projectDat(), half);
    UnCachPrjList();
    // With no holder, the same half line makes the file damaged. The removal fails, and P4's
    // directory stays.
    EXPECT_EQ(ltbprmC(kSlotAdministration, "P4", number), -1);
    EXPECT_TRUE(std::filesystem::is_directory(m_installation->nativeProjectRoot("HOSTA") + "/n0000004.prj"));
}

} // namespace
