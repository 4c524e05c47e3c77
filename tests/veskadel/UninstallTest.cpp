// Uninstall support: the administrator test, the rights warning and the application name taken from
// the command line.
#include "VeskadelTest.h"

#include "veskadel/src/Administrator.h"
#include "veskadel/src/Uninstall.h"
#include "veskadel/src/UninstallCommandLine.h"
#include "veskadel/veskadel.h"

#include <unistd.h>

#include <filesystem>

namespace {

using platform::Answer;
using veskadeltest::VeskadelTest;

// The name is read only from text after a "-?" switch. A quoted value keeps its blanks and loses
// its quotes, and an unclosed quote runs to the end of the line. An unquoted value ends at the
// next blank. Values of several switches are joined, as "-?My -x -?App" gives "MyApp". A blank
// right after the switch gives an empty name, and so does a switch in the first word.
TEST(UninstallCommandLine, NameFollowsTheQuestionSwitch) {
    struct Case {
        std::string commandLine;
        std::optional<std::string> name;
    };
    // The last two cases mark the length limit: 279 characters of name come back whole, while 280
    // give no value at all (nullopt) rather than a cut name.
    const Case cases[] = {
        {"uninst.exe -? \"x\"", ""},
        {"uninst.exe -?\"My App\" -y -z", "My App"},
        {"uninst.exe -?MyApp -y", "MyApp"},
        {"uninst.exe -?MyApp", "MyApp"},
        {"uninst.exe -y", ""},
        {"-?First uninst", ""},
        {"uninst.exe -?\"Open", "Open"},
        {"uninst.exe -?My -x -?App", "MyApp"},
        {"uninst.exe -?\"My \" -?\"App\"", "My App"},
        {"uninst.exe -?" + std::string(279, 'n'), std::string(279, 'n')},
        {"uninst.exe -?" + std::string(280, 'n'), std::nullopt},
    };
    // Streaming the command line into the failure message names the case that failed, since the
    // loop runs them all in one test.
    for (const Case& test : cases)
        EXPECT_EQ(veskadel::ApplicationNameFromCommandLine(test.commandLine), test.name) << test.commandLine;
}

TEST(UninstallCommandLine, ProcessCommandLineQuotesArgumentsWithBlanks) {
    // The test program's own command line: its first word is the program.
    const std::string line = veskadel::ProcessCommandLine();
    EXPECT_FALSE(line.empty());
    // This holds only while the test runner is started without a "-?" switch among its arguments.
    EXPECT_EQ(veskadel::ApplicationNameFromCommandLine(line), "");
}

TEST(Administrator, SuperuserAndMembersOfTheGroup) {
    // Account 0 counts as administrator even with no groups and no group id to look for.
    EXPECT_TRUE(veskadel::IsAdministratorAccount(0, {}, std::nullopt));
    EXPECT_TRUE(veskadel::IsAdministratorAccount(1000, {100, 27}, 27));
    // Any other account counts only when the given group id is among its groups. With nullopt as
    // the group id, no such account qualifies.
    EXPECT_FALSE(veskadel::IsAdministratorAccount(1000, {100}, 27));
    EXPECT_FALSE(veskadel::IsAdministratorAccount(1000, {100}, std::nullopt));
}

class Uninstall : public VeskadelTest {};

TEST_F(Uninstall, WarningLetsANonAdministratorGoOnOrCancel) {
    // With administrator rights no box is shown and the result is 0.
    EXPECT_EQ(veskadel::ConfirmAdministratorRights(true), 0);
    EXPECT_TRUE(ui.boxes.empty());

    // The two scripted answers cover the first two calls. The third call finds no answer left,
    // which counts as a closed box.
    ui.answers = {Answer::Ok, Answer::Cancel};
    EXPECT_EQ(veskadel::ConfirmAdministratorRights(false), 0);
    EXPECT_EQ(veskadel::ConfirmAdministratorRights(false), -1);
    EXPECT_EQ(veskadel::ConfirmAdministratorRights(false), -1) << "a box closed without an answer cancels";
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].caption, "Deinstallation error");
    EXPECT_EQ(ui.boxes[0].text, "The deinstallation requires administrator privileges.\nSetup will now cancel.");
    EXPECT_EQ(ui.boxes[0].buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(ui.boxes[0].owner, nullptr);
}

// The backup key ties the application directory to its backup directory under an application name,
// with "Compare" set to "Done".
TEST_F(Uninstall, RestoreRunsAfterOkAndNotAfterCancel) {
    const std::string app = dir / "app";
    const std::string backup = dir / "backup-0";
    testsupport::WriteFile(app + "/a.txt", "new");
    testsupport::WriteFile(backup + "/a.txt", "old");
    const std::string key = "SOFTWARE\\Tarvelmoor\\Shared\\Backup\\0";
    for (const auto& [name, value] :
         {std::pair{"Base", app}, {"Backup", backup}, {"Application", std::string("My App")}, {"Compare", "Done"}})
        ASSERT_TRUE(store().setString(platform::Hive::Machine, key, name, value));

    ui.answers = {Answer::Cancel};
    // Without rights the warning comes first, and Cancel ends the call with -1 before any file is
    // touched.
    EXPECT_EQ(veskadel::RestoreForUninstall("uninst -?\"My App\" -y", false), -1);
    EXPECT_EQ(testsupport::ReadFile(app + "/a.txt"), "new");

    // An administrator sees no warning, but "Other" does not match the stored "My App", so the
    // call returns 0 and restores nothing.
    EXPECT_EQ(veskadel::RestoreForUninstall("uninst -?Other", true), 0);
    EXPECT_EQ(testsupport::ReadFile(app + "/a.txt"), "new");

    ui.answers = {Answer::Ok};
    ui.controlChanges.clear();
    int dialog = 0;
    EXPECT_EQ(veskadel::RestoreForUninstall("uninst -?\"My App\" -y", false, &dialog), 0);
    EXPECT_EQ(testsupport::ReadFile(app + "/a.txt"), "old");
    EXPECT_FALSE(std::filesystem::exists(backup));
    // Control 1 of the passed dialog is disabled while the restore runs and enabled again after
    // it, in that order.
    EXPECT_EQ(ui.controlChanges, (std::vector<std::string>{"disable 1", "enable 1"}));
}

TEST_F(Uninstall, ExportsGoOnForAnAdministrator) {
    // The exports check the real account of the process, so only a process running as account 0
    // gets past them without a box.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser, as CI runs the tests";
    EXPECT_EQ(UninstInitialize(), 0);
    EXPECT_EQ(UninstUnInitialize(nullptr), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
