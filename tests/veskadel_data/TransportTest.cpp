// Transport and removal over every user and project directory: work lists, the retry box, the copy and
// removal steps, and the trace log.
#include "veskadel/veskadel.h"

#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "platform/ScriptedUserInterface.h"
#include "tests/veskadel_data/DataFixture.h"
#include "veskadel/src/BulkOperation.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace veskadel {
namespace {

using platform::Answer;
using testsupport::ReadFile;
using testsupport::WriteFile;

// lstat examines the entry itself, so a link counts as existing even when its target is gone.
bool Exists(const std::string& native) {
    struct stat st;
    return lstat(native.c_str(), &st) == 0;
}

// Each item is, in field order: not done, a product-style target with a trailing separator, no
// error, and the name shown in the retry box.
WorkList ItemsNamed(int count) {
    WorkList list;
    for (int i = 1; i <= count; ++i)
        list.push_back({false, "\\\\h\\s\\usr\\u" + std::to_string(i) + "\\", {}, "u" + std::to_string(i)});
    return list;
}

// RetryText names each item not done, stopping after ten and adding "..." if more remain. The
// heading is followed by a blank line and the trailer closes the text. It returns "" when
// everything is done, so no box is needed.
TEST(RetryText, NamesTheFirstTenFailuresThenDots) {
    WorkList list = ItemsNamed(12);
    std::string expected = "Failed:\n";
    for (int i = 1; i <= 10; ++i)
        expected += "\nu" + std::to_string(i);
    expected += "\n...\nRetry?";
    EXPECT_EQ(RetryText(list, "Failed:", "Retry?"), expected);

    for (WorkItem& item : list)
        item.done = true;
    EXPECT_EQ(RetryText(list, "Failed:", "Retry?"), "");
    list[11].done = false; // a failure late in the list is still named
    EXPECT_EQ(RetryText(list, "Failed:", "Retry?"), "Failed:\n\nu12\nRetry?");
}

// RunBulkLoop runs the step on each item. An empty result marks the item done, and any other
// result is stored as its error. An item with an empty path counts as done without running the
// step. After a pass with failures a Retry/Cancel box appears: Retry reruns only the failed items,
// here "u2", and Cancel ends the loop, which still returns 0.
TEST(BulkLoop, RetriesOnlyTheFailedTargetsUntilCancel) {
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scope(ui);
    ui.answers = {Answer::Retry, Answer::Cancel};
    WorkList list = ItemsNamed(3);
    list.push_back({false, "", {}, "empty"});
    std::vector<std::string> ran;
    const BulkStep step = [&ran](const WorkItem& item) {
        ran.push_back(item.additionalInfo);
        return item.additionalInfo == "u2" ? std::string("broken") : std::string();
    };
    int owner = 0;
    // The box description holds owner, caption, heading and trailer, in that order.
    EXPECT_EQ(RunBulkLoop(list, step, {&owner, "Caption", "Heading", "Trailer"}), 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"u1", "u2", "u3", "u2"}));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "Heading\n\nu2\nTrailer");
    EXPECT_EQ(ui.boxes[0].caption, "Caption");
    EXPECT_EQ(ui.boxes[0].buttons, platform::Buttons::RetryCancel);
    EXPECT_EQ(ui.boxes[0].icon, platform::Icon::Question);
    EXPECT_EQ(ui.boxes[0].owner, &owner);
    EXPECT_EQ(list[1].error, "broken");
    EXPECT_TRUE(list[3].done);
}

// A step refuses a path longer than its fixed buffer with "Internal String error" instead of
// truncating it. Here that is a 250-character component below the share, or a 300-character
// source.
TEST(Steps, PathsBeyondTheirBuffersAreRefused) {
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scope(ui);
    const WorkItem item{false, "\\\\h\\s\\" + std::string(250, 'p') + "\\", {}, "x"};
    EXPECT_EQ(removeSingleDirectoryWithGui(item, std::string(20, 'r'), {}), "Internal String error");
    testsupport::TempDir target;
    // The target exists, so the refusal comes only from the source length.
    const WorkItem existing{false, platform::ToProductPath(target.path()) + "\\", {}, "x"};
    EXPECT_EQ(CopySourceIntoTarget(existing, std::string(300, 's'), {}), "Internal String error");
}

// Every user line in user.cfg has the form name:host:number, and data.cfg maps each host to its
// share path. A user's directory is therefore <host share>/usr/<name>.
class Transport : public ::testing::Test {
protected:
    Transport() {
        network.addShare("srv1/daten");
        network.addShare("srv2/d2");
        network.writeNetFile("user.cfg", "anna:srv1:1\nbert:srv2:2\ncarl:srv1:3\n");
        network.writeNetFile("data.cfg", "srv1 \\daten\nsrv2 \\d2\n");
    }

    std::string userDir(const std::string& hostShare, const std::string& user) const {
        return network.native(hostShare + "/usr/" + user);
    }

    veskadeltest::NetworkFixture network;
    platform::ScriptedUserInterface ui;
    // The scope is declared after the interface it installs, so it is constructed after it and
    // destroyed before it.
    platform::ScopedUserInterface scope{ui};
};

// transportFiles copies the source tree, subdirectories and dot-files included, into every user
// directory named in user.cfg. It overwrites even a read-only file and keeps files the source
// lacks. When all copies succeed, no box is shown.
TEST_F(Transport, CopiesTheSourceTreeIntoEveryUserDirectoryOverwriting) {
    const std::string source = network.directory() + "/source";
    WriteFile(source + "/a.txt", "new a");
    WriteFile(source + "/sub/deep/b.txt", "b");
    WriteFile(source + "/.hidden", "h");
    WriteFile(userDir("srv1/daten", "anna") + "/a.txt", "old a");
    chmod((userDir("srv1/daten", "anna") + "/a.txt").c_str(), 0444);
    WriteFile(userDir("srv1/daten", "anna") + "/keep.txt", "mine");

    EXPECT_EQ(transportFiles(source.c_str(), network.root().c_str(), nullptr, "Copying", "Failed:", "Retry?"), 0);
    EXPECT_TRUE(ui.boxes.empty());
    for (const std::string& dir :
         {userDir("srv1/daten", "anna"), userDir("srv2/d2", "bert"), userDir("srv1/daten", "carl")}) {
        EXPECT_EQ(ReadFile(dir + "/a.txt"), "new a") << dir;
        EXPECT_EQ(ReadFile(dir + "/sub/deep/b.txt"), "b") << dir;
        EXPECT_EQ(ReadFile(dir + "/.hidden"), "h") << dir;
    }
    EXPECT_EQ(ReadFile(userDir("srv1/daten", "anna") + "/keep.txt"), "mine");
}

TEST_F(Transport, AUserWithoutShareFailsAndIsOfferedForRetry) {
    // The user on srv9 has no data.cfg entry, so its target fails and is the only one named in the
    // single box, which is cancelled.
    network.writeNetFile("user.cfg", "anna:srv1:1\ndora:srv9:4\n");
    network.addShare("srv9/usr"); // "\\srv9\\usr\dora" must not reach "\\srv9\usr\usr\dora" or the like
    const std::string source = network.directory() + "/source";
    WriteFile(source + "/a.txt", "a");
    ui.answers = {Answer::Cancel};
    EXPECT_EQ(transportFiles(source.c_str(), network.root().c_str(), nullptr, "Copying", "Failed:", "Retry?"), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Failed:\n\ndora\nRetry?");
    EXPECT_TRUE(Exists(userDir("srv1/daten", "anna") + "/a.txt"));
    // The srv9/usr share exists, so a careless path join would land inside it; nothing may be
    // created there.
    EXPECT_FALSE(Exists(network.native("srv9/usr/dora")));
}

// Without user.cfg the call returns 0 and shows neither a box nor progress.
TEST_F(Transport, WithoutUserCfgNothingHappens) {
    std::filesystem::remove(network.native("ADMIN/data/net/user.cfg"));
    EXPECT_EQ(removeDirsByUserAndDataCfg("", network.root().c_str(), nullptr, "c", "h", "t"), 0);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.progress.empty());
}

// The relative path is removed below each user: a tree holding a read-only file, a plain file of
// that name, and a link, which goes away while its target stays.
TEST_F(Transport, RemovesBelowEveryUserAndCountsMissingTargetsAsRemoved) {
    WriteFile(userDir("srv1/daten", "anna") + "/cache/x/y.bin", "y");
    chmod((userDir("srv1/daten", "anna") + "/cache/x/y.bin").c_str(), 0444);
    WriteFile(userDir("srv2/d2", "bert") + "/cache", "a file is removed too");
    WriteFile(userDir("srv2/d2", "bert") + "/other", "stays");
    const std::string outside = network.directory() + "/outside";
    WriteFile(outside + "/precious", "p");
    std::filesystem::create_directories(userDir("srv1/daten", "carl"));
    std::filesystem::create_directory_symlink(outside, userDir("srv1/daten", "carl") + "/cache");

    EXPECT_EQ(removeDirsByUserAndDataCfg("cache", network.root().c_str(), nullptr, "Removing", "h", "t"), 0);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(Exists(userDir("srv1/daten", "anna") + "/cache"));
    EXPECT_TRUE(Exists(userDir("srv1/daten", "anna")));
    EXPECT_FALSE(Exists(userDir("srv2/d2", "bert") + "/cache"));
    EXPECT_TRUE(Exists(userDir("srv2/d2", "bert") + "/other"));
    EXPECT_FALSE(Exists(userDir("srv1/daten", "carl") + "/cache"));
    EXPECT_EQ(ReadFile(outside + "/precious"), "p"); // a link is removed, never followed
}

// Each call gets a null for one path argument and must delete nothing.
TEST_F(Transport, NeverReachesAboveItsRootsNorTakesAMissingArgumentForEmpty) {
    WriteFile(userDir("srv1/daten", "anna") + "/cache/c", "c");
    WriteFile(network.native("srv1/daten/prj/P.prj/cache/c"), "c");
    WriteFile(network.native("srv1/daten/keep/cache"), "k");
    // A missing argument is refused: read as "" it would remove every project or user directory.
    EXPECT_EQ(removeDirsByProjectAndDataCfg(nullptr, 0, nullptr, nullptr, "c", "h", "t"), 0);
    EXPECT_EQ(removeDirsByProjectAndDataCfg(network.root().c_str(), 1, nullptr, nullptr, "c", "h", "t"), 0);
    EXPECT_EQ(removeDirsByUserAndDataCfg(nullptr, network.root().c_str(), nullptr, "c", "h", "t"), 0);
    EXPECT_EQ(removeDirsByUserAndDataCfg("cache", nullptr, nullptr, "c", "h", "t"), 0);
    EXPECT_EQ(transportFiles(nullptr, network.root().c_str(), nullptr, "c", "h", "t"), 0);
    EXPECT_TRUE(Exists(network.native("srv1/daten/prj/P.prj/cache/c")));
    EXPECT_TRUE(Exists(userDir("srv1/daten", "anna") + "/cache/c"));

    // ".." in the relative path, a user name or a share fails that target and touches nothing.
    ui.answers = {Answer::Cancel, Answer::Cancel, Answer::Cancel};
    // Three targets follow, each using ".." in a different place (relative path, user name,
    // share). Each fails and shows one cancelled box, three in all.
    EXPECT_EQ(removeDirsByUserAndDataCfg("..\\..\\keep", network.root().c_str(), nullptr, "c", "h", "t"), 0);
    network.writeNetFile("user.cfg", "..\\..\\keep:srv1:1\n");
    EXPECT_EQ(removeDirsByUserAndDataCfg("cache", network.root().c_str(), nullptr, "c", "h", "t"), 0);
    network.writeNetFile("user.cfg", "anna:srv1:1\n");
    network.writeNetFile("data.cfg", "srv1 \\daten\\keep\\..\n"); // would reach anna's own cache
    EXPECT_EQ(removeDirsByUserAndDataCfg("cache", network.root().c_str(), nullptr, "c", "h", "t"), 0);
    EXPECT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ReadFile(network.native("srv1/daten/keep/cache")), "k");
    EXPECT_TRUE(Exists(userDir("srv1/daten", "anna") + "/cache/c"));
}

// Entries under prj that are links are skipped, so the cache behind the linked project survives
// while the real project's cache goes.
TEST_F(Transport, ProjectsThatAreLinksAndVolumesMountedBelowAreLeftAlone) {
    const std::string outside = network.directory() + "/outside";
    WriteFile(outside + "/cache/precious", "p");
    std::filesystem::create_directory_symlink(outside, network.native("srv1/daten/prj/Linked.prj"));
    WriteFile(network.native("srv1/daten/prj/Real.prj/cache/old"), "o");
    EXPECT_EQ(removeDirsByProjectAndDataCfg(network.root().c_str(), 1, "cache", nullptr, "c", "h", "t"), 0);
    EXPECT_FALSE(Exists(network.native("srv1/daten/prj/Real.prj/cache")));
    EXPECT_EQ(ReadFile(outside + "/cache/precious"), "p");

    const std::string volume = userDir("srv1/daten", "anna") + "/cache/volume";
    std::filesystem::create_directories(volume);
    // The skip comes after the project checks, so those still count when mounting is not
    // permitted.
    if (mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root or CAP_SYS_ADMIN";
    WriteFile(volume + "/data", "mounted");
    ui.answers = {Answer::Cancel};
    EXPECT_EQ(removeDirsByUserAndDataCfg("cache", network.root().c_str(), nullptr, "c", "h", "t"), 0);
    EXPECT_EQ(ReadFile(volume + "/data"), "mounted");
    // The mounted volume cannot be removed, so its contents stay and the first user's target is
    // reported.
    ASSERT_EQ(ui.boxes.size(), 1u); // the mount point cannot go: anna's target is offered for retry
    EXPECT_NE(ui.boxes[0].text.find("anna"), std::string::npos);
    // MNT_DETACH detaches the mount even if it is still in use, so the temporary tree can be
    // removed afterwards.
    umount2(volume.c_str(), MNT_DETACH);
}

// A user directory that is itself a link is refused by removal and copy alike. Each of the three
// calls shows one box, and the copy's box names only that user. The second user's "sub" link is
// never followed into the outside tree.
TEST_F(Transport, AUserDirectoryThatIsALinkIsNeverWorkedThrough) {
    const std::string outside = network.directory() + "/outside";
    WriteFile(outside + "/cache/precious", "p");
    WriteFile(outside + "/sub/deeper/precious", "p");
    network.writeNetFile("user.cfg", "anna:srv1:1\nbert:srv2:2\n");
    std::filesystem::create_directory_symlink(outside, userDir("srv1/daten", "anna"));
    std::filesystem::create_directories(userDir("srv2/d2", "bert"));
    std::filesystem::create_directory_symlink(outside + "/sub", userDir("srv2/d2", "bert") + "/sub");
    const std::string source = network.directory() + "/source";
    WriteFile(source + "/a.txt", "a");
    ui.answers = {Answer::Cancel, Answer::Cancel, Answer::Cancel};
    EXPECT_EQ(removeDirsByUserAndDataCfg("cache", network.root().c_str(), nullptr, "c", "h", "t"), 0);
    EXPECT_EQ(removeDirsByUserAndDataCfg("sub\\deeper", network.root().c_str(), nullptr, "c", "h", "t"), 0);
    EXPECT_EQ(transportFiles(source.c_str(), network.root().c_str(), nullptr, "c", "h", "t"), 0);
    EXPECT_EQ(ReadFile(outside + "/cache/precious"), "p");
    EXPECT_EQ(ReadFile(outside + "/sub/deeper/precious"), "p");
    EXPECT_FALSE(Exists(outside + "/a.txt"));
    EXPECT_EQ(ReadFile(userDir("srv2/d2", "bert") + "/a.txt"), "a");
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[2].text, "h\n\nanna\nt");
}

// A FIFO in the source is not copied and makes that user's target fail, while the ordinary file is
// still copied. The copy of a set-user-ID file loses the bit when root makes it.
TEST_F(Transport, SpecialFilesAreReportedAndSkippedWithoutBlocking) {
    const std::string source = network.directory() + "/source";
    WriteFile(source + "/a.txt", "a");
    ASSERT_EQ(mkfifo((source + "/pipe").c_str(), 0666), 0);
    WriteFile(source + "/setuid", "#!/bin/sh\n");
    ASSERT_EQ(chown((source + "/setuid").c_str(), 1234, 1234), 0);
    ASSERT_EQ(chmod((source + "/setuid").c_str(), 04755), 0);
    network.writeNetFile("user.cfg", "anna:srv1:1\n");
    ui.answers = {Answer::Cancel};
    EXPECT_EQ(transportFiles(source.c_str(), network.root().c_str(), nullptr, "Copying", "Failed:", "Retry?"), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Failed:\n\nanna\nRetry?");
    EXPECT_EQ(ReadFile(userDir("srv1/daten", "anna") + "/a.txt"), "a");
    EXPECT_FALSE(Exists(userDir("srv1/daten", "anna") + "/pipe"));
    struct stat st;
    ASSERT_EQ(stat((userDir("srv1/daten", "anna") + "/setuid").c_str(), &st), 0);
    if (geteuid() == 0) {
        EXPECT_EQ(st.st_mode & 07777, 0755u) << "a copy made by root hands out no set-user-ID";
    }
}

// An empty relative path removes each user directory itself but keeps the usr directory that holds
// them.
TEST_F(Transport, AnEmptyRelativePathRemovesTheUserDirectoriesThemselves) {
    WriteFile(userDir("srv1/daten", "anna") + "/f", "f");
    EXPECT_EQ(removeDirsByUserAndDataCfg("", network.root().c_str(), nullptr, "c", "h", "t"), 0);
    EXPECT_FALSE(Exists(userDir("srv1/daten", "anna")));
    EXPECT_TRUE(Exists(network.native("srv1/daten/usr")));
}

// A project is a directory whose name ends in ".prj", in any case; the file "file.prj" and the
// directory "other" are ignored. With 1 the data hosts' prj directories are used and the root's is
// left alone; with 0 the root's projects are processed.
TEST_F(Transport, ProjectDirectoriesOfEveryDataHostOrOfTheRoot) {
    for (const char* project : {"srv1/daten/prj/a.prj", "srv2/d2/prj/B.PRJ", "ADMIN/data/prj/c.prj"})
        WriteFile(network.native(project) + "/tmp/t", "t");
    WriteFile(network.native("srv1/daten/prj/file.prj"), "a file, not a project directory");
    WriteFile(network.native("srv1/daten/prj/other/tmp/t"), "t");

    EXPECT_EQ(removeDirsByProjectAndDataCfg(network.root().c_str(), 1, "tmp", nullptr, "c", "h", "t"), 0);
    EXPECT_FALSE(Exists(network.native("srv1/daten/prj/a.prj/tmp")));
    EXPECT_FALSE(Exists(network.native("srv2/d2/prj/B.PRJ/tmp")));
    EXPECT_TRUE(Exists(network.native("srv1/daten/prj/other/tmp")));
    EXPECT_TRUE(Exists(network.native("ADMIN/data/prj/c.prj/tmp"))); // the hosts' lists replace the root's

    EXPECT_EQ(removeDirsByProjectAndDataCfg(network.root().c_str(), 0, "tmp", nullptr, "c", "h", "t"), 0);
    EXPECT_FALSE(Exists(network.native("ADMIN/data/prj/c.prj/tmp")));
}

// Failed projects under the root are each named "Prj" in the box, one line per project. Retry
// reruns them and shows the same text again.
TEST_F(Transport, FailedProjectsOfTheRootAreNamedPrj) {
    const std::string prj = network.native("ADMIN/data/prj");
    WriteFile(prj + "/a.prj/tmp/t", "t");
    WriteFile(prj + "/b.prj/tmp/t", "t");
    // Files held by another program cannot be deleted, as on Windows.
    auto heldA = platform::File::open(platform::ToProductPath(prj + "/a.prj/tmp/t"), platform::Access::Read,
                                      platform::ShareMode::ShareNone, platform::Disposition::OpenExisting);
    auto heldB = platform::File::open(platform::ToProductPath(prj + "/b.prj/tmp/t"), platform::Access::Read,
                                      platform::ShareMode::ShareNone, platform::Disposition::OpenExisting);
    ASSERT_TRUE(heldA && heldB);
    ui.answers = {Answer::Retry, Answer::Cancel};
    EXPECT_EQ(removeDirsByProjectAndDataCfg(network.root().c_str(), 0, "tmp", nullptr, "c", "Not removed:", "Again?"),
              0);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "Not removed:\n\nPrj\nPrj\nAgain?");
    EXPECT_EQ(ui.boxes[1].text, ui.boxes[0].text);
    EXPECT_TRUE(Exists(prj + "/a.prj/tmp/t"));

    // Once the files are released, a rerun removes the project's tmp directory and needs no box.
    heldA->close();
    heldB->close();
    ui.boxes.clear();
    removeDirsByProjectAndDataCfg(network.root().c_str(), 0, "tmp", nullptr, "c", "Not removed:", "Again?");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(Exists(prj + "/a.prj/tmp"));
}

class TraceLog : public Transport {
protected:
    // Passing nullptr turns logging off, so later tests write to no log.
    ~TraceLog() override { distributeFilesLogFile(nullptr); }
};

// Opening the log writes the banner at once. Each call then logs an Entering line with its
// arguments (a null owner prints as 0), a Processing line with the user count, one Add entry line
// per user, and a Leaving line with the result.
TEST_F(TraceLog, FileGetsTheBannerAndEveryLineAtOnce) {
    const std::string log = network.directory() + "/trace.log";
    distributeFilesLogFile(log.c_str());
    EXPECT_EQ(ReadFile(log), "\n\nNew Logging session:\n\n");
    removeDirsByUserAndDataCfg("cache", network.root().c_str(), nullptr, "Cap", "h", "t");
    const std::string text = ReadFile(log).value_or("");
    EXPECT_NE(text.find("Entering removeDirsByUserAndDataCfg:cache," + network.root() + ",0,Cap,h\n"),
              std::string::npos);
    EXPECT_NE(text.find("Processing removeDirsByUserAndDataCfg:3\n"), std::string::npos);
    EXPECT_NE(
        text.find("Processing buildUsrLocalList: Add entry: Path=\\\\srv1\\daten\\usr\\anna\\ additionalInfo=anna\n"),
        std::string::npos);
    EXPECT_NE(text.find("Leaving removeSingleDirectoryWithGui: Path does not exist.\n"), std::string::npos);
    EXPECT_NE(text.find("Leaving removeDirsByUserAndDataCfg:0\n"), std::string::npos);

    // Reopening the same path appends a new banner after the existing text instead of truncating
    // it.
    distributeFilesLogFile(log.c_str()); // a second session appends its banner
    EXPECT_EQ(ReadFile(log), text + "\n\nNew Logging session:\n\n");
}

// "stdout" sends the trace to standard output. A log path of 260 or more characters is refused
// with a message on standard error. Logging is then off: nothing reaches standard output and no
// file appears.
TEST_F(TraceLog, StdoutAndOffAndOverlongPaths) {
    testing::internal::CaptureStdout();
    distributeFilesLogFile("stdout");
    removeDirsByUserAndDataCfg("cache", network.root().c_str(), nullptr, "c", "h", "t");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Leaving removeDirsByUserAndDataCfg:0\n"), std::string::npos);

    const std::string tooLong = network.directory() + "/" + std::string(260, 'l');
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    distributeFilesLogFile(tooLong.c_str());
    removeDirsByUserAndDataCfg("cache", network.root().c_str(), nullptr, "c", "h", "t");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
    // Not even a file truncated to 259 characters is created.
    EXPECT_FALSE(Exists(tooLong.substr(0, 259)));
}

} // namespace
} // namespace veskadel
