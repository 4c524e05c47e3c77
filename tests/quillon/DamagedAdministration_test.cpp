// The real quillon program on a project.dat with one damaged line: every other project stays
// reachable, nothing is written across another line, and -restore yields each project once.
#include "QuillonRun.h"

#include "tests/support/InstallationBuilder.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
using quillontest::ExitStatusOf;
using quillontest::QuillonResult;

namespace {

// They are created in this order, so "Dock", the fourth, gets the folder n0000004.prj checked
// below.
const std::vector<std::string> kProjects = {"Anchor", "Beacon", "Cargo", "Dock", "Ebb", "Ferry"};
constexpr size_t kDamaged = 2; // "Cargo", the third record line

// shape names the test case, and apply changes one record line in place.
struct Damage {
    const char* shape;
    std::function<void(std::string& line)> apply; ///< the line without its line end
};

// Lets gtest print a parameter by its shape instead of its bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.shape;
}

// The file's lines after the header, each with its line end.
std::vector<std::string> RecordLines(const std::string& file) {
    std::vector<std::string> lines;
    // Records start after the header's line end. If the file has no '\n', find returns npos, npos
    // + 1 wraps to 0 and the whole file counts as records. A last line without '\n' is kept as it
    // is.
    for (size_t at = file.find('\n') + 1; at < file.size();) {
        size_t end = file.find('\n', at);
        end = end == std::string::npos ? file.size() : end + 1;
        lines.push_back(file.substr(at, end - at));
        at = end;
    }
    return lines;
}

// How often each project name stands in project.dat.
std::map<std::string, int> NameCounts(const std::string& file) {
    std::map<std::string, int> counts;
    for (const std::string& line : RecordLines(file)) {
        // A project line has its blank-padded name in columns 0–49 and '@' at index 50. Shorter
        // lines, '#' lines and other lines are not counted.
        if (line.size() < 51 || line[0] == '#' || line[50] != '@')
            continue;
        // Trailing blanks are trimmed. For an all-blank name, npos + 1 gives 0 and the name is
        // empty.
        std::string name = line.substr(0, line.find_last_not_of(' ', 49) + 1);
        ++counts[name];
    }
    return counts;
}

// Each damage shape starts from six projects created on HOSTB by a user who has administration
// rights.
class DamagedAdministration : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        installation.addHost("HOSTB").addUser("anna", "ADMIN", 1, true).loginAs("anna").emptyAdministration();
        for (const std::string& name : kProjects)
            ASSERT_EQ(Run({name, "-create", "HOSTB"}).exitCode, 0) << name;
    }
    QuillonResult Run(const std::vector<std::string>& args) { return quillontest::RunQuillon(args, work.path()); }
    std::string projectDat() const { return installation.nativeAdminDirectory() + "/project.dat"; }

    testsupport::InstallationBuilder installation{"ADMIN", "WS01"};
    testsupport::TempDir work;
};

TEST_P(DamagedAdministration, OtherProjectsStayAndRestoreYieldsEachOnce) {
    std::string file = testsupport::ReadFile(projectDat()).value_or("");
    std::string header = file.substr(0, file.find('\n') + 1);
    std::vector<std::string> lines = RecordLines(file);
    // The line end is removed before the damage and added back afterwards. So CrlfInAnLfFile ends
    // in "\r\n", and Empty leaves only "\n".
    std::string damaged = lines[kDamaged].substr(0, lines[kDamaged].size() - 1);
    GetParam().apply(damaged);
    lines[kDamaged] = damaged + "\n";
    std::string text = header;
    for (const std::string& line : lines)
        text += line;
    installation.writeAdminFile("project.dat", text);

    // Every other project is found; a look-up that reads past the damaged line reports it, once.
    for (size_t i = 0; i < kProjects.size(); ++i) {
        if (i == kDamaged)
            continue;
        QuillonResult exist = Run({kProjects[i], "-exist"});
        EXPECT_EQ(exist.exitCode, 0) << kProjects[i] << exist.boxes;
        size_t said = exist.boxes.find("damaged lines that are not read as projects: line 4.");
        EXPECT_EQ(said != std::string::npos, i > kDamaged) << exist.boxes;
        // Searching again from said + 1 shows the report appears only once. When said is npos,
        // said + 1 wraps to 0 and the whole text is searched.
        EXPECT_EQ(exist.boxes.find("damaged lines", said + 1), std::string::npos) << exist.boxes;
    }

    // Nothing is written into the file while its lines are out of place.
    QuillonResult create = Run({"Galley", "-create", "HOSTB"});
    EXPECT_NE(create.exitCode, 0);
    EXPECT_NE(create.boxes.find("quillon -restore"), std::string::npos) << create.boxes;
    // Erasing is refused with the status for -1 as well, and the folder of "Dock" stays on disk.
    EXPECT_EQ(Run({"Dock", "-erase_y"}).exitCode, ExitStatusOf(-1));
    EXPECT_TRUE(fs::is_directory(installation.nativeProjectRoot("HOSTB") + "/n0000004.prj"));
    // The damaged file must be unchanged byte for byte after both refused writes.
    EXPECT_EQ(testsupport::ReadFile(projectDat()), text);

    QuillonResult restore = Run({"-restore"});
    EXPECT_EQ(restore.exitCode, 0) << restore.boxes;
    std::map<std::string, int> counts = NameCounts(testsupport::ReadFile(projectDat()).value_or(""));
    for (const std::string& name : kProjects)
        EXPECT_EQ(counts[name], 1) << name;
    // No extra name is counted, so the damaged line did not become a project of its own.
    EXPECT_EQ(counts.size(), kProjects.size());
    // -restore keeps the damaged file as project.dat.old.
    EXPECT_EQ(testsupport::ReadFile(installation.nativeAdminDirectory() + "/project.dat.old"), text);

    // After the restore, writing works again and every original project is still found.
    ASSERT_EQ(Run({"Galley", "-create", "HOSTB"}).exitCode, 0);
    for (const std::string& name : kProjects)
        EXPECT_EQ(Run({name, "-exist"}).exitCode, 0) << name;
}

// A first line that is not a header must be reported as such, not as another version. A registry
// hive with an unclosed section must be reported with its file name, and nothing may claim
// success.
TEST(DamagedStart, BrokenHeaderAndBrokenSettingsSayWhatIsBroken) {
    testsupport::InstallationBuilder installation{"ADMIN", "WS01"};
    installation.addHost("HOSTB").addUser("anna", "ADMIN", 1, true).loginAs("anna").emptyAdministration();
    testsupport::TempDir work;
    installation.writeAdminFile("project.dat", "04x0000001\n");
    for (const char* command : {"-exist", "-erase_y"}) {
        QuillonResult result = quillontest::RunQuillon({"Anchor", command}, work.path());
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.boxes.find("its first line is not a header"), std::string::npos) << result.boxes;
        EXPECT_EQ(result.boxes.find("another version"), std::string::npos) << result.boxes;
    }

    std::string hive = installation.root() + "/registry/machine.reg";
    // Appends a section header with no closing bracket to the machine hive.
    testsupport::WriteFile(hive, testsupport::ReadFile(hive).value_or("") + "[broken\n");
    QuillonResult result = quillontest::RunQuillon({"Anchor", "-exist"}, work.path());
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.boxes.find("machine.reg:"), std::string::npos) << result.boxes;
    EXPECT_EQ(result.stderrOut.find("completed successfully"), std::string::npos) << result.stderrOut;
}

TEST(FullDisk, ACreateThatDoesNotFitLeavesNoPartOfALineAndSaysWhy) {
    testsupport::InstallationBuilder installation{"ADMIN", "WS01"};
    installation.addHost("HOSTB").addUser("anna", "ADMIN", 1, true).loginAs("anna").emptyAdministration();
    testsupport::TempDir work;
    ASSERT_EQ(quillontest::RunQuillon({"Anchor", "-create", "HOSTB"}, work.path()).exitCode, 0);
    std::string administration = installation.nativeAdminDirectory() + "/project.dat";
    std::string before = testsupport::ReadFile(administration).value_or("");

    // No file may grow past the end of the next line's first 50 bytes, as on a disk that is full.
    const std::string limit = "--fsize=" + std::to_string(before.size() + 50);
    // The shell ignores SIGXFSZ, so a write past the limit fails with an error instead of ending
    // the process. Then it runs prlimit on the quillon command line; the trailing "sh" becomes $0.
    const std::vector<std::string> fullDisk = {"sh", "-c", "trap '' XFSZ; exec prlimit " + limit + " \"$@\"", "sh"};
    QuillonResult create = quillontest::RunQuillon({"Buoy", "-create", "HOSTB"}, work.path(), {}, fullDisk);
    // 127 means the shell could not run prlimit, so the limit cannot be tested here.
    if (create.exitCode == 127)
        GTEST_SKIP() << "prlimit cannot limit the size of files here";
    EXPECT_EQ(create.exitCode, ExitStatusOf(-1));
    EXPECT_NE(create.boxes.find("The project <Buoy> could not be created."), std::string::npos) << create.boxes;
    // The failed create leaves project.dat as it was and creates no project folder.
    EXPECT_EQ(testsupport::ReadFile(administration).value_or(""), before);
    EXPECT_FALSE(fs::exists(installation.nativeProjectRoot("HOSTB") + "/n0000002.prj"));
    // Without the limit, the same create then succeeds.
    EXPECT_EQ(quillontest::RunQuillon({"Buoy", "-create", "HOSTB"}, work.path()).exitCode, 0);
}

// Five damage shapes, each named after its shape. FiveMegabytes appends 5 << 20 = 5,242,880 bytes.
INSTANTIATE_TEST_SUITE_P(Shapes, DamagedAdministration,
                         ::testing::Values(Damage{"OneByteLonger", [](std::string& line) { line += 'X'; }},
                                           Damage{"OneByteShorter", [](std::string& line) { line.pop_back(); }},
                                           Damage{"CrlfInAnLfFile", [](std::string& line) { line += '\r'; }},
                                           Damage{"FiveMegabytes",
                                                  [](std::string& line) { line += std::string(5 << 20, 'x'); }},
                                           Damage{"Empty", [](std::string& line) { line.clear(); }}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.shape); });

} // namespace
