// Installation backups: numbering, prepare, compare, recover with the oldest version winning,
// rollback, the list's renumbering, the window variants and a broken list.
#include "AsAnotherUser.h"
#include "VeskadelTest.h"

#include "veskadel/src/BackupDirectory.h"
#include "veskadel/veskadel.h"

#include "platform/FileSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

namespace {

using platform::Hive;
using veskadeltest::VeskadelTest;

// The machine-hive key whose subkeys hold the backup list, one record per subkey; the tests read
// and write it directly to set up a list or to check what the code left behind.
const std::string kListKey = "SOFTWARE\\Tarvelmoor\\Shared\\Backup";

/// One stored record: Base, Backup, Application, Compare.
using StoredRecord = std::array<std::string, 4>;

// Fixture giving each test an application directory `app` and a backup root `root`, both under the
// test's temporary `dir`; new backups appear in `root` as backup-N.
class Backups : public VeskadelTest {
protected:
    std::string app;
    std::string root;

    // The base SetUp runs first because it creates `dir`, which both paths below are built from.
    void SetUp() override {
        VeskadelTest::SetUp();
        app = dir / "app";
        root = dir / "backups";
        std::filesystem::create_directories(app);
        std::filesystem::create_directories(root);
    }

    /// Writes an application file whose last-write time is `second` seconds after a fixed moment.
    void install(const std::string& name, const std::string& content, int second) const {
        testsupport::WriteFile(app + "/" + name, content);
        // The times are fixed so that a comparison by last-write time gives the same result on
        // every run; for example, second 20 and second 2 give touched.txt two distinct times.
        const platform::FileTime time{1700000000 + second, 0};
        ASSERT_TRUE(platform::SetFileTimes(app + "/" + name, nullptr, nullptr, &time));
    }

    std::map<std::string, StoredRecord> stored() const {
        std::map<std::string, StoredRecord> records;
        for (const std::string& name : store().subKeys(Hive::Machine, kListKey)) {
            const std::string key = kListKey + "\\" + name;
            StoredRecord& record = records[name];
            const char* values[] = {"Base", "Backup", "Application", "Compare"};
            for (size_t i = 0; i < 4; ++i)
                record[i] = store().getString(Hive::Machine, key, values[i]).value_or("<none>");
        }
        return records;
    }

    // Writes the four values in StoredRecord's order; a failing ASSERT here leaves only this
    // helper, and the test goes on.
    void storeRecord(const std::string& index, const StoredRecord& record) const {
        const std::string key = kListKey + "\\" + index;
        const char* values[] = {"Base", "Backup", "Application", "Compare"};
        for (size_t i = 0; i < 4; ++i)
            ASSERT_TRUE(store().setString(Hive::Machine, key, values[i], record[i]));
    }

    // Returns "<missing>" for a file that cannot be read, so an expectation can state that a file
    // is absent as a plain string comparison.
    std::string backupFile(int number, const std::string& name) const {
        return testsupport::ReadFile(root + "/backup-" + std::to_string(number) + "/" + name).value_or("<missing>");
    }
    std::string appFile(const std::string& name) const {
        return testsupport::ReadFile(app + "/" + name).value_or("<missing>");
    }
};

// Only directories whose name is the prefix followed by digits count, and the result is one past
// the largest number found.
TEST_F(Backups, NextNumberFollowsTheLargestNumberedDirectory) {
    struct Case {
        std::vector<std::string> directories;
        std::vector<std::string> files;
        int expected;
    };
    // Worked cases: an empty root gives 0; backup-0 and backup-7 give 8, and backup-x is ignored;
    // in the third case only "Backup-2" counts, giving 3, so the prefix matches regardless of
    // case, while the file backup-9 and "backup-+5" do not count; backup-2147483647 gives 0.
    const Case cases[] = {
        {{}, {}, 0},
        {{"backup-0", "backup-7", "backup-x"}, {}, 8},
        {{"Backup-2", "backup-", "backup-1a", "backup-+5", "other"}, {"backup-9"}, 3},
        {{"backup-2147483647"}, {}, 0},
    };
    // Each case gets a fresh scratch directory, so names created by one case cannot affect the
    // next.
    for (const Case& test : cases) {
        testsupport::TempDir scratch;
        for (const std::string& name : test.directories)
            std::filesystem::create_directory(scratch / name);
        for (const std::string& name : test.files)
            testsupport::WriteFile(scratch / name, "");
        EXPECT_EQ(veskadel::FindFreeBackupNumber(scratch.path()), test.expected)
            << ::testing::PrintToString(test.directories);
    }
    // A root that does not exist gives no number, and the failure goes to the error log with the
    // text shown.
    EXPECT_EQ(veskadel::FindFreeBackupNumber(dir / "missing"), std::nullopt);
    EXPECT_NE(errorLog().find("Error:directoy_findFreeBackupnumber:No files found.("), std::string::npos);
}

TEST_F(Backups, PrepareCopiesTheFilesAndRecordsTheBackup) {
    install("a.txt", "a1", 1);
    install("b.dll", "b1", 2);
    // Making the file read-only checks that the read-only attribute is carried over to the copy.
    chmod((app + "/b.dll").c_str(), 0444);
    testsupport::WriteFile(app + "/\xE6\x97\xA5.txt", "sun"); // a name the window code page cannot hold
    std::filesystem::create_directory(app + "/sub");
    testsupport::WriteFile(app + "/sub/c.txt", "c");
    // An existing backup-3 forces the new backup to take number 4.
    std::filesystem::create_directory(root + "/backup-3");

    // The console variant prints its progress, so stdout is captured and compared in full; the
    // count of 3 covers a.txt, b.dll and the non-ASCII file, but not the sub-directory.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Backup_Prepare(app.c_str(), "App", (root + "\\").c_str()), 1) << errorLog();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Files to copy 3 !\nFile at copy #1 !\nFile at copy #2 !\nFile at copy #3 !\nFiles copy ready!\n");

    const std::string backup = root + "\\backup-4";
    EXPECT_EQ(backupFile(4, "a.txt"), "a1");
    EXPECT_EQ(backupFile(4, "b.dll"), "b1");
    EXPECT_EQ(backupFile(4, "\xE6\x97\xA5.txt"), "sun");
    EXPECT_EQ(platform::GetFileAttributes(backup + "\\b.dll") & platform::kAttributeReadOnly,
              platform::kAttributeReadOnly);
    EXPECT_FALSE(std::filesystem::exists(root + "/backup-4/sub")) << "sub-directories are not saved";
    EXPECT_EQ(stored(), (std::map<std::string, StoredRecord>{{"0", {app, backup, "App", "Todo"}}}));
    EXPECT_NE(errorLog().find("Files_CopyFromTo(" + app + "," + backup + ")"), std::string::npos);
}

// Opening a FIFO for reading blocks until a writer appears, so copying one naively would hang the
// test; here it must be reported and skipped instead.
TEST_F(Backups, PrepareReportsAndSkipsSpecialFilesWithoutBlocking) {
    install("a.txt", "a1", 1);
    ASSERT_EQ(mkfifo((app + "/pipe").c_str(), 0666), 0);
    std::filesystem::create_symlink("a.txt", app + "/alias.txt");
    testing::internal::CaptureStdout();
    // The root without a trailing backslash works as well; the root is empty, so the backup is
    // backup-0.
    EXPECT_EQ(Backup_Prepare(app.c_str(), "App", root.c_str()), 1) << errorLog();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(errorLog().find("Error:Couldn't copy file.("), std::string::npos) << errorLog();
    EXPECT_EQ(backupFile(0, "a.txt"), "a1");
    // symlink_status looks at the entry itself, so this check holds whether or not something was
    // left at that name.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(root + "/backup-0/pipe")));
    EXPECT_TRUE(std::filesystem::is_symlink(root + "/backup-0/alias.txt")); // a link is saved as a link
}

TEST_F(Backups, CompareKeepsOnlyWhatTheUpdateChanged) {
    install("same.txt", "same", 1);
    install("touched.txt", "same size", 2);
    install("grown.txt", "old", 3);
    install("removed.txt", "gone", 4);
    ASSERT_EQ(Backup_Prepare(app.c_str(), "App", root.c_str()), 1);

    // One file keeps its size but gets a new time, and the other keeps its time but gets a new
    // size; each change alone must be enough to keep the saved copy.
    install("touched.txt", "same size", 20); // same size, new time
    install("grown.txt", "newer", 3);        // new size, same time
    std::filesystem::remove(app + "/removed.txt");
    install("added.txt", "added", 5);

    testing::internal::CaptureStdout();
    EXPECT_EQ(Backup_Compare(), 0);
    testing::internal::GetCapturedStdout();

    // Trace: same.txt is unchanged, so its copy is dropped; touched.txt and grown.txt changed, so
    // the old versions stay; removed.txt is gone from the application, so its copy is kept;
    // added.txt has no saved version and is only reported.
    EXPECT_EQ(backupFile(0, "same.txt"), "<missing>");
    EXPECT_EQ(backupFile(0, "touched.txt"), "same size");
    EXPECT_EQ(backupFile(0, "grown.txt"), "old");
    EXPECT_EQ(backupFile(0, "removed.txt"), "gone");
    EXPECT_NE(errorLog().find("Where is " + app + "\\added.txt ?"), std::string::npos) << errorLog();
    EXPECT_EQ(stored().at("0")[3], "Done");
}

TEST_F(Backups, RecoverPutsTheOldestSavedVersionBack) {
    install("a.txt", "a1", 1);
    install("b.txt", "b1", 2);
    install("c.txt", "c1", 3);
    install("gone.txt", "g1", 4);
    // Both Prepare calls print progress, so stdout is captured over the whole sequence and then
    // discarded.
    testing::internal::CaptureStdout();
    ASSERT_EQ(Backup_Prepare(app.c_str(), "App", root.c_str()), 1);
    install("a.txt", "a2", 11); // first update changes a and removes gone
    std::filesystem::remove(app + "/gone.txt");
    ASSERT_EQ(Backup_Compare(), 0);
    ASSERT_EQ(Backup_Prepare(app.c_str(), "App", root.c_str()), 1);
    install("a.txt", "a3", 21); // second update changes a and b
    install("b.txt", "b3", 22);
    ASSERT_EQ(Backup_Compare(), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(stored().size(), 2u);

    EXPECT_EQ(Backup_Recover("App"), 0);

    EXPECT_EQ(appFile("a.txt"), "a1") << "the older backup's version wins";
    EXPECT_EQ(appFile("b.txt"), "b1") << "a file only the newer backup saved comes from it";
    EXPECT_EQ(appFile("c.txt"), "c1");
    // Even though backup-0 holds gone.txt, the file is not recreated.
    EXPECT_EQ(appFile("gone.txt"), "<missing>") << "files the update removed are not brought back";
    EXPECT_FALSE(std::filesystem::exists(root + "/backup-0"));
    EXPECT_FALSE(std::filesystem::exists(root + "/backup-1"));
    EXPECT_TRUE(stored().empty());
}

// Three records share the application directory but differ in name and state, so each call can be
// checked to touch only its own record.
TEST_F(Backups, RecoverAndRollbackTouchOnlyTheirApplicationAndState) {
    storeRecord("0", {app, root + "\\backup-0", "App", "Done"});
    storeRecord("1", {app, root + "\\backup-1", "Other", "Done"});
    storeRecord("2", {app, root + "\\backup-2", "App", "Todo"});
    for (int n : {0, 1, 2})
        testsupport::WriteFile(root + "/backup-" + std::to_string(n) + "/f.txt", "saved");

    // Rollback removes only App's uncompared record (index 2) and its directory; App's finished
    // record at index 0 stays.
    EXPECT_EQ(Backup_Rollback("App"), 0);
    EXPECT_FALSE(std::filesystem::exists(root + "/backup-2"));
    EXPECT_EQ(stored(), (std::map<std::string, StoredRecord>{{"0", {app, root + "\\backup-0", "App", "Done"}},
                                                             {"1", {app, root + "\\backup-1", "Other", "Done"}}}));

    // "app" matches no record, yet the call still returns 0 and the list stays the same.
    EXPECT_EQ(Backup_Recover("app"), 0) << "names are compared exactly";
    EXPECT_EQ(stored().size(), 2u);
    // Recovering "Other" removes record 1 only; backup-0 keeps its file, so another application's
    // backup is left alone.
    EXPECT_EQ(Backup_Recover("Other"), 0);
    EXPECT_EQ(stored(), (std::map<std::string, StoredRecord>{{"0", {app, root + "\\backup-0", "App", "Done"}}}));
    EXPECT_TRUE(std::filesystem::exists(root + "/backup-0/f.txt"));
}

// Acting as user 65534, which may write the files but owns none of them, Recover must restore what
// it can and keep the backup while any file failed.
TEST_F(Backups, RecoverByAUserWhoMayWriteButNotOwnTheFilesKeepsEveryVersion) {
    storeRecord("0", {app, root + "\\backup-0", "App", "Done"});
    testsupport::WriteFile(root + "/backup-0/a.txt", "saved a");
    testsupport::WriteFile(root + "/backup-0/b.txt", "saved b");
    install("a.txt", "installed a", 1);
    install("b.txt", "installed b", 2);
    // Everything open to the other user except b.txt, which it may not write; nothing is its own.
    testsupport::WriteFile(errorLogPath(), "");
    // Opening the directories, including the registry's, lets the other user replace files and
    // rewrite the list.
    for (const std::string& path : {dir.path(), app, root, root + "/backup-0", dir / "registry"})
        chmod(path.c_str(), 0777);
    for (const std::string& path : {app + "/a.txt", root + "/backup-0/a.txt", root + "/backup-0/b.txt", errorLogPath()})
        chmod(path.c_str(), 0666);
    for (const auto& entry : std::filesystem::directory_iterator(dir / "registry"))
        chmod(entry.path().c_str(), 0666);
    // b.txt stays owned by root and writable only by root, so restoring it must fail for user
    // 65534.
    chmod((app + "/b.txt").c_str(), 0644);

    // RunAsNobody gives nothing unless the test runs as root, and the test is skipped in that
    // case.
    const std::optional<int> refused = veskadeltest::RunAsNobody([] { return Backup_Recover("App"); });
    if (!refused)
        GTEST_SKIP() << "needs root to act as user 65534";
    // Result 2 means that at least one file could not be put back; here that file is b.txt.
    EXPECT_EQ(*refused, 2) << "b.txt could not be put back";
    EXPECT_EQ(appFile("a.txt"), "saved a") << "what arrived stays, although its times could not be set";
    EXPECT_EQ(appFile("b.txt"), "installed b");
    EXPECT_EQ(backupFile(0, "a.txt"), "saved a") << "the backup stays while any of its files is missing";
    EXPECT_EQ(backupFile(0, "b.txt"), "saved b");
    EXPECT_EQ(stored().size(), 1u);

    // Once b.txt is writable, a second run restores everything, removes the backup and empties the
    // list.
    chmod((app + "/b.txt").c_str(), 0666);
    EXPECT_EQ(veskadeltest::RunAsNobody([] { return Backup_Recover("App"); }), 0);
    EXPECT_EQ(appFile("a.txt"), "saved a");
    EXPECT_EQ(appFile("b.txt"), "saved b");
    EXPECT_FALSE(std::filesystem::exists(root + "/backup-0")) << "verified in place, the backup goes";
    EXPECT_TRUE(stored().empty());
    EXPECT_NE(errorLog().find("Could not set the times and rights of the restored file"), std::string::npos);
}

// The application's "pipe" is a FIFO and its "link" points outside the application, so a naive
// copy would block or write through the link.
TEST_F(Backups, RecoverNeverWritesIntoAFifoOrThroughALink) {
    storeRecord("0", {app, root + "\\backup-0", "App", "Done"});
    testsupport::WriteFile(root + "/backup-0/pipe", "saved pipe");
    testsupport::WriteFile(root + "/backup-0/link", "saved link");
    testsupport::WriteFile(dir / "elsewhere", "not part of the application");
    ASSERT_EQ(mkfifo((app + "/pipe").c_str(), 0666), 0);
    std::filesystem::create_symlink(dir / "elsewhere", app + "/link");

    // Result 2 means a file could not be put back; the link target is unchanged, and the backup
    // and its record stay.
    EXPECT_EQ(Backup_Recover("App"), 2);
    EXPECT_EQ(testsupport::ReadFile(dir / "elsewhere"), "not part of the application");
    EXPECT_EQ(backupFile(0, "pipe"), "saved pipe");
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_NE(errorLog().find("Could not copy backup-file to application directory"), std::string::npos);
}

// Records 1, 3 and 4 belong to "Old" and are uncompared; after the rollback, 0, 2 and 5 must be
// renumbered 0, 1 and 2 in their original order.
TEST_F(Backups, WritingTheListRenumbersWithoutGaps) {
    for (int n = 0; n < 6; ++n) {
        const bool kept = n == 0 || n == 2 || n == 5;
        storeRecord(std::to_string(n),
                    {"D" + std::to_string(n), "B" + std::to_string(n), kept ? "Keep" : "Old", kept ? "Done" : "Todo"});
    }
    // A subkey with a name that is not a number; it is gone from the expected result, so rewriting
    // the list drops it.
    ASSERT_TRUE(store().setString(Hive::Machine, kListKey + "\\extra", "Base", "ignored"));

    EXPECT_EQ(Backup_Rollback("Old"), 0);
    EXPECT_EQ(stored(), (std::map<std::string, StoredRecord>{{"0", {"D0", "B0", "Keep", "Done"}},
                                                             {"1", {"D2", "B2", "Keep", "Done"}},
                                                             {"2", {"D5", "B5", "Keep", "Done"}}}));
}

TEST_F(Backups, IsLastLooksAtTheNewestComparedBackupOfTheDirectory) {
    storeRecord("0", {"C:\\app", "B0", "First", "Done"});
    storeRecord("1", {"C:\\app", "B1", "Second", "Done"});
    storeRecord("2", {"C:\\app", "B2", "Third", "Todo"});
    storeRecord("3", {"C:\\other", "B3", "Fourth", "Done"});
    struct Case {
        const char* name;
        const char* directory;
        int expected;
    };
    for (const Case& test : {Case{"Second", "C:\\app", 1}, Case{"Third", "C:\\app", 0}, Case{"First", "C:\\app", 0},
                             Case{"Fourth", "C:\\other", 1}, Case{"Second", "c:\\app", 0}})
        EXPECT_EQ(Backup_IsLast(test.name, test.directory), test.expected) << test.name << " " << test.directory;
}

TEST_F(Backups, WindowVariantsShowProgressAndForgetUncomparedBackups) {
    install("a.txt", "a1", 1);
    install("b.txt", "b1", 2);
    // Record 0 is uncompared and belongs to another name; PrepareGui drops it, so "Kept" moves to
    // index 0 and the new backup becomes index 1.
    storeRecord("0", {"D0", "B0", "Earlier", "Todo"});
    storeRecord("1", {"D1", "B1", "Kept", "Done"});

    testing::internal::CaptureStdout();
    EXPECT_EQ(Backup_PrepareGui(app.c_str(), "App", root.c_str(), nullptr, nullptr), 1);
    install("a.txt", "a2", 11);
    EXPECT_EQ(Backup_CompareGui(7, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the window variants print nothing";

    // ui.progress records each progress call in order; the window opens with the title shown and
    // reports a total of two files.
    EXPECT_EQ(ui.progress.front(), "open Storing system configuration");
    EXPECT_NE(std::find(ui.progress.begin(), ui.progress.end(), "total 2"), ui.progress.end());
    EXPECT_EQ(stored(), (std::map<std::string, StoredRecord>{{"0", {"D1", "B1", "Kept", "Done"}},
                                                             {"1", {app, root + "\\backup-0", "App", "Done"}}}));
    EXPECT_EQ(backupFile(0, "a.txt"), "a1");
    // b.txt was not changed by the update, so CompareGui drops its copy.
    EXPECT_EQ(backupFile(0, "b.txt"), "<missing>");

    // A cancelled copy fails and records nothing.
    ui.cancelProgress = true;
    // With cancelProgress set, the copy fails and returns 0, the progress window still closes, and
    // the list keeps its two records.
    EXPECT_EQ(Backup_PrepareGui(app.c_str(), "App", root.c_str(), nullptr, "Saving"), 0);
    EXPECT_EQ(ui.progress.back(), "close");
    EXPECT_EQ(stored().size(), 2u);
}

// Each refused call must return 0 and leave both the list and every root untouched.
TEST_F(Backups, RefusedInputAndFailedCopiesRecordNothing) {
    install("a.txt", "a1", 1);
    // A 50-character application name is refused, and so is an application path with 260 extra
    // characters.
    EXPECT_EQ(Backup_Prepare(app.c_str(), std::string(50, 'n').c_str(), root.c_str()), 0);
    EXPECT_EQ(Backup_Prepare((app + std::string(260, 'x')).c_str(), "App", root.c_str()), 0);
    // The root is padded so that its full path is 250 characters long, leaving no room for the
    // backup-N name.
    const std::string deepRoot = dir.path() + "/" + std::string(250 - dir.path().size(), 'r');
    std::filesystem::create_directory(deepRoot);
    EXPECT_EQ(Backup_Prepare(app.c_str(), "App", deepRoot.c_str()), 0) << "the backup directory would not fit";
    EXPECT_TRUE(std::filesystem::is_empty(deepRoot));
    EXPECT_TRUE(std::filesystem::is_empty(root));

    testing::internal::CaptureStdout();
    // A missing root fails when the backup directory is created, and a missing application fails
    // when its files are listed; the two log checks below match these failures.
    EXPECT_EQ(Backup_Prepare(app.c_str(), "App", (dir / "missing").c_str()), 0);
    EXPECT_EQ(Backup_Prepare((dir / "missing").c_str(), "App", root.c_str()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(errorLog().find("Couldn't create new directory."), std::string::npos);
    EXPECT_NE(errorLog().find("No files found."), std::string::npos);
    EXPECT_TRUE(stored().empty());
    // A null application path is refused like the other bad input.
    EXPECT_EQ(Backup_Prepare(nullptr, "App", root.c_str()), 0);
}

// The hive file holds a section header that is never closed, so every read of the list fails.
TEST_F(Backups, BrokenListGivesTheFailureResultsAndStaysAsItWas) {
    install("a.txt", "a1", 1);
    const std::string hive = dir / "registry/machine.reg";
    const std::string broken = "Windows Registry Editor Version 5.00\n\n[SOFTWARE\\Tarvelmoor\n\"x\"=what\n";
    testsupport::WriteFile(hive, broken);

    // The failure values differ by function: Prepare gives 0, Compare, Recover and Rollback give
    // 1, and IsLast gives -1.
    EXPECT_EQ(Backup_Prepare(app.c_str(), "App", root.c_str()), 0);
    EXPECT_EQ(Backup_PrepareGui(app.c_str(), "App", root.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(Backup_Compare(), 1);
    EXPECT_EQ(Backup_CompareGui(0, nullptr), 1);
    EXPECT_EQ(Backup_Recover("App"), 1);
    EXPECT_EQ(Backup_Rollback("App"), 1);
    EXPECT_EQ(Backup_IsLast("App", app.c_str()), -1);

    // The broken file is left byte for byte as it was, and no backup directory is created.
    EXPECT_EQ(testsupport::ReadFile(hive), broken);
    EXPECT_TRUE(std::filesystem::is_empty(root));
    EXPECT_NE(errorLog().find("Error getting subkey :SOFTWARE"), std::string::npos) << errorLog();
}

} // namespace
