// The real quillon program against a small installation: exit codes, boxes, STDERR.OUT and what the
// project commands leave on the disk.
#include "QuillonRun.h"

#include "quillon/app/UsageText.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectAttributes.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "tests/support/InstallationBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using quillontest::ExitStatusOf;
using quillontest::QuillonResult;

namespace {

// Each test gets a fresh installation with hosts ADMIN and HOSTB, users anna and bert, anna logged
// in and an empty administration, plus its own working directory where STDERR.OUT lands.
class QuillonCommands : public ::testing::Test {
protected:
    void SetUp() override {
        installation.addHost("HOSTB")
            .addUser("anna", "ADMIN", 1, true)
            .addUser("bert", "HOSTB", 2)
            .loginAs("anna")
            .emptyAdministration();
    }

    // Default streams: standard input is /dev/null and standard output goes into the boxes pipe.
    QuillonResult Run(const std::vector<std::string>& args) { return quillontest::RunQuillon(args, work.path()); }

    // The native path of a project entry on a host, used to plant or remove directories without
    // going through quillon.
    std::string Prj(const std::string& host, const std::string& entry) const {
        return installation.nativeProjectRoot(host) + "/" + entry;
    }

    testsupport::InstallationBuilder installation{"ADMIN", "WS01"};
    testsupport::TempDir work;
};

TEST_F(QuillonCommands, WrongFormsShowTheUsageTextAndExit22) {
    const std::vector<std::vector<std::string>> cases = {
        {"a", "b", "c", "d", "e"},
        {"p", "-create", "ADMIN", "-nr", "x"},
        {"-info"},
        {"p", "-bogus"},
        {"p", "-Exist"},
        {"-setalldirto", "number"},
        {"p", "-info", "extra"},
    };
    for (const auto& args : cases) {
        QuillonResult result = Run(args);
        // Every wrong form exits with 22 and shows the usage text in full.
        EXPECT_EQ(result.exitCode, 22) << args[0];
        EXPECT_NE(result.boxes.find(UsageText()), std::string::npos) << result.boxes;
    }
}

TEST_F(QuillonCommands, WindowWithoutDisplaySaysSoAndFails) {
    // With all three display variables unset, both the bare call and -checkout must fail with 1
    // and mention the display.
    testsupport::ScopedEnv noDisplay;
    noDisplay.set("DISPLAY", std::nullopt);
    noDisplay.set("WAYLAND_DISPLAY", std::nullopt);
    noDisplay.set("QT_QPA_PLATFORM", std::nullopt);
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"path", "-checkout"}}) {
        QuillonResult result = Run(args);
        EXPECT_EQ(result.exitCode, 1) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(result.boxes.find("display"), std::string::npos) << result.boxes;
    }
}

TEST_F(QuillonCommands, AdministrationCommandsRestoreCheckInAndRefuse) {
    // A project directory made by hand, which -restore must take into the administration.
    fs::create_directories(Prj("HOSTB", "Harbour.prj"));
    QuillonResult restored = Run({"-restore"});
    EXPECT_EQ(restored.exitCode, 0) << restored.boxes;
    EXPECT_NE(restored.boxes.find("The project administration has been restored."), std::string::npos)
        << restored.boxes;
    // Without a terminal the console is the caller's standard error, as a cron job's log.
    EXPECT_EQ(restored.boxes.find("lfConsoleCreate"), std::string::npos) << restored.boxes;
    // The run must print its "... finished" line, which ends up in the boxes.
    EXPECT_NE(restored.boxes.find("... finished\n"), std::string::npos) << restored.boxes;
    EXPECT_EQ(Run({"Harbour", "-exist"}).exitCode, 0);

    // After the directory is removed, -restore drops the record; restoring again brings Harbour
    // back for the renaming below.
    fs::remove_all(Prj("HOSTB", "Harbour.prj"));
    QuillonResult gone = Run({"-restore"});
    EXPECT_NE(gone.boxes.find("project removed from administration"), std::string::npos) << gone.boxes;
    fs::create_directories(Prj("HOSTB", "Harbour.prj"));
    ASSERT_EQ(Run({"-restore"}).exitCode, 0);

    fs::create_directories(Prj("HOSTB", "Quay.prj"));
    // -checkin takes the UNC path of an existing project directory.
    EXPECT_EQ(Run({"-checkin", "\\\\HOSTB\\data\\prj\\Quay.prj"}).exitCode, 0);
    EXPECT_EQ(Run({"Quay", "-exist"}).exitCode, 0);
    EXPECT_EQ(Run({"-update", "HOSTB"}).exitCode, 0);
    // "-setalldirto nr" renames directories to their numbers, so Harbour.prj must no longer exist.
    EXPECT_EQ(Run({"-setalldirto", "nr"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(Prj("HOSTB", "Harbour.prj"))) << "renamed to its number";

    QuillonResult refused = Run({"-usercfg", "1000"});
    // -1 & 0xFF = 255 is the exit status expected here.
    EXPECT_EQ(refused.exitCode, ExitStatusOf(-1));
    EXPECT_NE(refused.boxes.find("Invalid max user count 1000."), std::string::npos) << refused.boxes;
}

TEST_F(QuillonCommands, UnblockReleasesAProjectOrReportsWhyNot) {
    ASSERT_EQ(Run({"Bridge", "-create", "ADMIN"}).exitCode, 0);
    EXPECT_EQ(Run({"Bridge", "-unblock"}).exitCode, 0);
    QuillonResult unknown = Run({"Nowhere", "-unblock"});
    // -3 leaves exit status 253; the same value marks an unknown project throughout these tests.
    EXPECT_EQ(unknown.exitCode, ExitStatusOf(-3));
    EXPECT_NE(unknown.boxes.find("Project does not exist"), std::string::npos) << unknown.boxes;
}

TEST_F(QuillonCommands, PlantedLinksAreReplacedOrRemovedNeverWrittenThrough) {
    // A root-owned file that links in the working and administration directories point at.
    const std::string victim = work / "victim";
    // The victim is made read-only for everyone, so any write or chmod made through the links
    // below would show in its content or permissions.
    testsupport::WriteFile(victim, "precious");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // STDERR.OUT in the working directory is a link before the run; afterwards it must be a plain
    // file while the victim keeps its text.
    fs::create_symlink(victim, work / "STDERR.OUT");
    ASSERT_EQ(Run({"Bridge", "-create", "ADMIN"}).exitCode, 0);
    EXPECT_FALSE(fs::is_symlink(work / "STDERR.OUT"));
    EXPECT_EQ(testsupport::ReadFile(victim), "precious");

    // Project 1's .out file in the administration directory; -unblock must remove the link itself.
    const std::string checkoutFile = installation.nativeAdminDirectory() + "/n0000001.out";
    fs::create_symlink(victim, checkoutFile);
    EXPECT_EQ(Run({"Bridge", "-unblock"}).exitCode, 0);
    // symlink_status looks at the link, not its target, so this passes only when no entry at all
    // is left, dangling link included.
    EXPECT_FALSE(fs::exists(fs::symlink_status(checkoutFile)));
    EXPECT_EQ(testsupport::ReadFile(victim), "precious");
    EXPECT_EQ(fs::status(victim).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(QuillonCommands, TooManyWordsCannotBeSplit) {
    // Twenty words already exceed the limit named in the message; this fails with 1, not with the
    // usage status 22.
    std::vector<std::string> args(20, "w");
    QuillonResult result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.boxes.find("String2ArgcArgv"), std::string::npos);
    EXPECT_NE(result.boxes.find("(maximum is 20)"), std::string::npos);
}

TEST_F(QuillonCommands, CreateQueryAndEraseAProject) {
    ASSERT_EQ(Run({"Bridge", "-create", "ADMIN"}).exitCode, 0);
    // Without -name the directory is named by number, n0000001.prj for the first project.
    EXPECT_TRUE(fs::is_directory(Prj("ADMIN", "n0000001.prj")));
    EXPECT_EQ(Run({"Bridge", "-exist"}).exitCode, 0);
    // The same name on another host is refused with -4, status 252.
    EXPECT_EQ(Run({"Bridge", "-create", "HOSTB"}).exitCode, ExitStatusOf(-4));

    std::string out = work / "out.txt";
    EXPECT_EQ(Run({"Bridge", "-getnumber", out}).exitCode, 0);
    // The number file holds seven digits with no "n" prefix, the path file holds the UNC path, and
    // the database id is 0.
    EXPECT_EQ(testsupport::ReadFile(out), "0000001\n");
    EXPECT_EQ(Run({"Bridge", "-getpath", out}).exitCode, 0);
    EXPECT_EQ(testsupport::ReadFile(out), "\\\\ADMIN\\data\\prj\\n0000001.prj\n");
    EXPECT_EQ(Run({"Bridge", "-getdbid", out}).exitCode, 0);
    EXPECT_EQ(testsupport::ReadFile(out), "0\n");

    QuillonResult info = Run({"Bridge", "-info"});
    EXPECT_EQ(info.exitCode, 0);
    // A new empty project shows 0.000 MByte and an empty member list.
    for (const char* line : {"PrjName\t : Bridge\n", "PrjNumber : n0000001\n", "PrjHost\t : ADMIN\n",
                             "PrjPath\t : \\\\ADMIN\\data\\prj\\n0000001.prj\n", "PrjOwner\t : anna\n",
                             "PrjSize\t :        0.000 MByte\n", "PrjMembers:  \n"})
        EXPECT_NE(info.boxes.find(line), std::string::npos) << line << info.boxes;

    QuillonResult number = Run({"Bridge", "-getnumber"});
    // Without an output file -getnumber shows its answer in a box.
    EXPECT_NE(number.boxes.find("Project name: Bridge\nProject number: 0000001\n"), std::string::npos);

    // Without an output file -getpath only beeps: nothing is shown.
    QuillonResult path = Run({"Bridge", "-getpath"});
    EXPECT_EQ(path.exitCode, 0);
    EXPECT_EQ(path.boxes, "");

    // -erase_y erases without asking.
    EXPECT_EQ(Run({"Bridge", "-erase_y"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(Prj("ADMIN", "n0000001.prj")));
    EXPECT_EQ(Run({"Bridge", "-exist"}).exitCode, ExitStatusOf(-3));
}

TEST_F(QuillonCommands, EraseRefusesAProjectWhoseDirectoryOrHostCannotBeReached) {
    // Both projects are on HOSTB and numbered 1 and 2, so removing n0000001.prj takes away only
    // Gone's directory.
    ASSERT_EQ(Run({"Gone", "-create", "HOSTB"}).exitCode, 0);
    ASSERT_EQ(Run({"Away", "-create", "HOSTB"}).exitCode, 0);
    fs::remove_all(Prj("HOSTB", "n0000001.prj"));
    QuillonResult gone = Run({"Gone", "-erase_y"});
    // -6 gives status 250; the message names project and host, and the record stays.
    EXPECT_EQ(gone.exitCode, ExitStatusOf(-6));
    EXPECT_NE(gone.boxes.find("No access to project <Gone>\n on host <HOSTB>\n"), std::string::npos) << gone.boxes;
    EXPECT_EQ(Run({"Gone", "-exist"}).exitCode, 0); // the record stays with its attributes

    // Renaming the host's directory under the UNC root makes the whole host unreachable, which
    // gives a different message.
    fs::rename(installation.uncRoot() + "/HOSTB", installation.uncRoot() + "/HOSTB.off");
    QuillonResult away = Run({"Away", "-erase_y"});
    EXPECT_EQ(away.exitCode, ExitStatusOf(-6));
    EXPECT_NE(away.boxes.find("No access to host <HOSTB>"), std::string::npos) << away.boxes;
    EXPECT_EQ(Run({"Away", "-exist"}).exitCode, 0);
}

TEST_F(QuillonCommands, UnknownProjectLeavesTheOutputFileEmpty) {
    std::string out = work / "number.txt";
    QuillonResult result = Run({"Nowhere", "-getnumber", out});
    EXPECT_EQ(result.exitCode, ExitStatusOf(-3));
    // ReadFile returns "" rather than no value, so the output file exists but stays empty.
    EXPECT_EQ(testsupport::ReadFile(out), "");
    EXPECT_NE(result.boxes.find("No access to project <Nowhere>"), std::string::npos);
    // An output file in a directory that does not exist gives -1, status 255.
    EXPECT_EQ(Run({"Nowhere", "-getnumber", work / "missing-dir/x.txt"}).exitCode, ExitStatusOf(-1));
}

TEST_F(QuillonCommands, NameWithBlanksStaysOneWordAndNamingByName) {
    // The name is one argv word with a blank; -name names the directory after it.
    ASSERT_EQ(Run({"New Bridge", "-create", "HOSTB", "-name"}).exitCode, 0);
    EXPECT_TRUE(fs::is_directory(Prj("HOSTB", "New Bridge.prj")));
    EXPECT_EQ(Run({"New Bridge", "-exist"}).exitCode, 0);
    // "New" alone does not match "New Bridge".
    EXPECT_EQ(Run({"New", "-exist"}).exitCode, ExitStatusOf(-3));
}

TEST_F(QuillonCommands, NamesThatCouldLeaveTheProjectRootAreRefused) {
    const std::string longName(51, 'x');
    // Path separators, "..", a control character, a tab and 51 characters; each is refused with
    // -8, status 248, for -create and -exist alike.
    const std::vector<std::string> names = {"a/b", "a\\b", "..", "..\\..\\escape", "x\x01y", "tab\tname", longName};
    // Lists every path under the UNC root, sorted so that the order of the walk does not matter.
    auto before = [&] {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(installation.uncRoot()))
            entries.push_back(entry.path());
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    auto tree = before();
    for (const std::string& name : names) {
        QuillonResult created = Run({name, "-create", "ADMIN", "-name"});
        EXPECT_EQ(created.exitCode, ExitStatusOf(-8)) << name;
        // The long name gets a different message, checked with -info at the end.
        if (name != longName) {
            EXPECT_NE(created.boxes.find("Invalid project name"), std::string::npos) << name << created.boxes;
        }
        EXPECT_EQ(Run({name, "-exist"}).exitCode, ExitStatusOf(-8)) << name;
    }
    // The tree must be unchanged: no refused name may leave a file or directory anywhere.
    EXPECT_EQ(before(), tree);
    QuillonResult tooLong = Run({longName, "-info"});
    EXPECT_NE(tooLong.boxes.find("longer than 50 characters"), std::string::npos) << tooLong.boxes;
}

TEST_F(QuillonCommands, MitFileStartsStderrOutWithTheSystemInformation) {
    // An empty file named "mit" in the working directory is enough.
    testsupport::WriteFile(work / "mit", "");
    QuillonResult result = Run({"Nowhere", "-exist"});
    EXPECT_EQ(result.exitCode, ExitStatusOf(-3));
    // rfind with position 0 checks only for a match at the start, so this tests for a prefix.
    EXPECT_EQ(result.stderrOut.rfind("System information\n", 0), 0u) << result.stderrOut;

    fs::remove(work / "mit");
    EXPECT_EQ(Run({"Nowhere", "-exist"}).stderrOut.find("System information"), std::string::npos);
}

TEST_F(QuillonCommands, EraseWithoutATerminalIsAborted) {
    ASSERT_EQ(Run({"Bridge", "-create", "ADMIN"}).exitCode, 0);
    // -erase asks a question; with no terminal and /dev/null as input it gets no answer, is
    // aborted with 1 and keeps the project.
    QuillonResult result = Run({"Bridge", "-erase"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.boxes.find("Remove project <Bridge>\nDirectory <\\\\ADMIN\\data\\prj\\n0000001.prj> ?"),
              std::string::npos)
        << result.boxes;
    EXPECT_NE(result.boxes.find("aborted\n"), std::string::npos) << result.boxes;
    EXPECT_EQ(Run({"Bridge", "-exist"}).exitCode, 0);
    EXPECT_TRUE(fs::is_directory(Prj("ADMIN", "n0000001.prj")));
}

TEST_F(QuillonCommands, AScriptGetsTheTextInItsFileAndAnswersFromStandardInput) {
    ASSERT_EQ(Run({"Bridge", "-create", "ADMIN"}).exitCode, 0);
    testsupport::TempDir outside;
    // With an output file the -info text goes into that file instead of the boxes.
    QuillonResult info = quillontest::RunQuillon({"Bridge", "-info"}, work.path(), {"/dev/null", outside / "f"});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_NE(testsupport::ReadFile(outside / "f").value_or("").find("PrjName\t : Bridge"), std::string::npos);
    QuillonResult unknown = quillontest::RunQuillon({"Nowhere", "-info"}, work.path(), {"/dev/null", outside / "f"});
    // RunQuillon truncates the output file when opening it, so empty here means nothing was
    // written for the unknown project.
    EXPECT_EQ(testsupport::ReadFile(outside / "f"), "");
    EXPECT_NE(unknown.boxes.find("No access to project <Nowhere"), std::string::npos) << unknown.boxes;

    testsupport::WriteFile(outside / "no", "n\n");
    // An answer of "n" read from standard input keeps the project and still exits with 0; "y"
    // below erases it.
    QuillonResult kept = quillontest::RunQuillon({"Bridge", "-erase"}, work.path(), {outside / "no", ""});
    EXPECT_EQ(kept.exitCode, 0);
    EXPECT_NE(kept.boxes.find("[Y]es/[N]o? n\n"), std::string::npos) << kept.boxes;
    EXPECT_EQ(Run({"Bridge", "-exist"}).exitCode, 0);

    testsupport::WriteFile(outside / "yes", "y\n");
    EXPECT_EQ(quillontest::RunQuillon({"Bridge", "-erase"}, work.path(), {outside / "yes", ""}).exitCode, 0);
    EXPECT_EQ(Run({"Bridge", "-exist"}).exitCode, ExitStatusOf(-3));
    EXPECT_FALSE(fs::exists(Prj("ADMIN", "n0000001.prj")));
}

TEST_F(QuillonCommands, MoveCarriesTheTreeAndRefusesSameHostAndOccupiedTargets) {
    ASSERT_EQ(Run({"Bridge", "-create", "ADMIN"}).exitCode, 0);
    testsupport::WriteFile(Prj("ADMIN", "n0000001.prj/model/part.dat"), "geometry");
    // The move carries nested files along and takes the directory off ADMIN.
    ASSERT_EQ(Run({"Bridge", "-move", "HOSTB"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(Prj("ADMIN", "n0000001.prj")));
    EXPECT_EQ(testsupport::ReadFile(Prj("HOSTB", "n0000001.prj/model/part.dat")), "geometry");
    QuillonResult info = Run({"Bridge", "-info"});
    EXPECT_NE(info.boxes.find("PrjHost\t : HOSTB\n"), std::string::npos);

    // Moving to the host the project is already on gives -1, status 255; an unknown host gives
    // -19, status 237.
    EXPECT_EQ(Run({"Bridge", "-move_y", "HOSTB"}).exitCode, ExitStatusOf(-1));
    EXPECT_EQ(Run({"Bridge", "-move", "NOSUCHHOST"}).exitCode, ExitStatusOf(-19));

    ASSERT_EQ(Run({"Tower", "-create", "ADMIN"}).exitCode, 0);
    // Tower is number 2, so a directory of that name already on HOSTB blocks the move with -4 and
    // both directories are left in place.
    fs::create_directories(Prj("HOSTB", "n0000002.prj"));
    QuillonResult occupied = Run({"Tower", "-move", "HOSTB"});
    EXPECT_EQ(occupied.exitCode, ExitStatusOf(-4));
    EXPECT_NE(occupied.boxes.find("already exists on host <HOSTB>"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(Prj("ADMIN", "n0000002.prj")));
    EXPECT_TRUE(fs::is_directory(Prj("HOSTB", "n0000002.prj")));
}

TEST_F(QuillonCommands, ReorgTidiesTheDirectoryAndRenewGivesANewIdentifier) {
    ASSERT_EQ(Run({"Bridge", "-create", "ADMIN"}).exitCode, 0);
    std::string directory = Prj("ADMIN", "n0000001.prj");
    testsupport::WriteFile(directory + "/scratch.tmp", "x");
    testsupport::WriteFile(directory + "/model.dat", "keep");
    // -reorg removes the .tmp file and keeps the .dat file.
    EXPECT_EQ(Run({"Bridge", "-reorg"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(directory + "/scratch.tmp"));
    EXPECT_TRUE(fs::exists(directory + "/model.dat"));

    auto before = testsupport::ReadFile(directory + "/project.uid");
    EXPECT_EQ(Run({"Bridge", "-renewUUIDs"}).exitCode, 0);
    // -renewUUIDs must change project.uid's content.
    EXPECT_NE(testsupport::ReadFile(directory + "/project.uid"), before);
    EXPECT_EQ(Run({"Nowhere", "-reorg"}).exitCode, ExitStatusOf(-3));
}

TEST_F(QuillonCommands, UpdateAttributesImportsTheDiskCache) {
    ASSERT_EQ(Run({"Bridge", "-create", "ADMIN"}).exitCode, 0);
    // Without a cache file there is nothing to import, and the command still succeeds.
    EXPECT_EQ(Run({"Bridge", "-updateattr"}).exitCode, 0); // no cache: nothing to import
    installation.writeAdminFile("AttrCache/n0000001.cache", "Client=City\n");
    EXPECT_EQ(Run({"Bridge", "-updateattr"}).exitCode, 0);
    // The test opens the administration itself, between lzinit and lzende, to read the imported
    // attribute back.
    ASSERT_EQ(lzinit(0), 0);
    EXPECT_EQ(TC_ProjectAttributes(kSlotAdministration).attribute(1, "Client"), "City");
    lzende();
    EXPECT_EQ(Run({"Nowhere", "-updateattr"}).exitCode, ExitStatusOf(-3));
}

} // namespace

namespace {

// The fixture from the namespace above is reused here.
TEST_F(QuillonCommands, LinkIsShownButNotMovedAndAMissingDirectoryHasNoSize) {
    ASSERT_EQ(Run({"Archive", "-create", "ADMIN", "-name"}).exitCode, 0);
    ASSERT_EQ(Run({"Gone", "-create", "ADMIN"}).exitCode, 0);
    // "Archive" becomes a link to a directory elsewhere on HOSTB.
    std::string entry = Prj("ADMIN", "Archive.prj");
    fs::remove_all(entry);
    testsupport::WriteFile(installation.uncRoot() + "/HOSTB/data/old/Archive/model.dat", std::string(2048, 'a'));
    // The entry becomes a file that holds the target's UNC path, and its status is set to a link
    // named by name.
    testsupport::WriteFile(entry, "\\\\HOSTB\\data\\old\\Archive\n");
    ASSERT_EQ(lzinit(0), 0);
    ASSERT_EQ(put_project_status("Archive", kFlagByName | kFlagLink), 0);
    lzende();

    QuillonResult info = Run({"Archive", "-info"});
    EXPECT_NE(info.boxes.find("PrjLink\t : \\\\HOSTB\\data\\old\\Archive\n"), std::string::npos) << info.boxes;
    // 2048 bytes are 2048 / 1024 / 1024 = 0.00195 MByte, shown rounded as 0.002, so the size is
    // taken from the link's target.
    EXPECT_NE(info.boxes.find("PrjSize\t :        0.002 MByte\n"), std::string::npos) << info.boxes;
    QuillonResult move = Run({"Archive", "-move", "HOSTB"});
    // Moving a link is refused with -6, status 250.
    EXPECT_EQ(move.exitCode, ExitStatusOf(-6));
    EXPECT_NE(move.boxes.find("No support for project link."), std::string::npos) << move.boxes;

    // Gone is number 2; without its directory -info still succeeds, shows the size as unknown and
    // has no link line.
    fs::remove_all(Prj("ADMIN", "n0000002.prj"));
    QuillonResult gone = Run({"Gone", "-info"});
    EXPECT_EQ(gone.exitCode, 0);
    EXPECT_NE(gone.boxes.find("PrjSize\t :  < unknown > \n"), std::string::npos) << gone.boxes;
    EXPECT_EQ(gone.boxes.find("PrjLink"), std::string::npos);
}

} // namespace
