// Records, look-ups, free slots, name rules and the project changes on a real installation.
#include "StoreFixture.h"

#include "platform/FileSystem.h"
#include "platform/ScriptedUserInterface.h"
#include "TavCor_FileAccess20/FileAccessTrace.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/Users.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Project 1 is named by number and project 2 by name. Each test starts from the fixture's empty
// administration, so numbers count up from 1. The creating user, anna, becomes owner and member.
TEST_F(StoreTest, CreatedProjectsAreFoundByNameAndNumber) {
    uint32_t first = create("Bridge");
    uint32_t second = create("Tunnel", "HOSTB", true);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    // The directory name follows the naming mode. By number it is "n" plus the zero-padded
    // seven-digit number, by name it is the name itself, and both get the .prj suffix.
    EXPECT_TRUE(fs::is_directory(m_installation->nativeProjectRoot("HOSTA") + "/n0000001.prj"));
    EXPECT_TRUE(fs::is_directory(m_installation->nativeProjectRoot("HOSTB") + "/Tunnel.prj"));

    PRJ record;
    ASSERT_EQ(get_project_info("bridge", record), 0); // names compare without regard to case
    EXPECT_EQ(record.host, "HOSTA");
    // Owner 1 is anna's user number from the fixture, the login under which the project was
    // created.
    EXPECT_EQ(record.owner, 1u);
    EXPECT_TRUE(record.isMember(1));
    ASSERT_EQ(get_PrjInfo_by_number(2, record), 0);
    // Record names are stored padded by PadProjectName, so they are trimmed before being compared
    // with plain text.
    EXPECT_EQ(TrimProjectName(record.name), "Tunnel");
    EXPECT_EQ(get_project_number("Tunnel"), 2);
    // Both look-ups report an unknown project as -3. An unknown host on creation is -19 instead,
    // the same code get_data_path gives for an unknown host.
    EXPECT_EQ(get_project_info("Nothing", record), -3);
    EXPECT_EQ(get_PrjInfo_by_number(7, record), -3);
    uint32_t number = 0;
    std::string directory;
    EXPECT_EQ(ltbpcrC(kSlotAdministration, "x", "NOHOST", {}, false, number, directory), -19);

    // The first 11 bytes are the header line, which ends in the highest number handed out so far:
    // n0000002 after two creations, n0000000 in a freshly created file.
    std::string header = testsupport::ReadFile(projectDat())->substr(0, 11);
    EXPECT_EQ(header, "04n0000002\n");
    // Names clash regardless of case, and creation is refused with -4 even though the existing
    // project uses the other naming mode.
    EXPECT_EQ(ltbpcrC(kSlotAdministration, "BRIDGE", "HOSTA", {}, false, number, directory), -4);
}

// Removing P3 of ten projects turns its line into a free slot. Listing and look-up must still
// reach P4 to P10 behind it, and the slot is filled again by the next creation.
TEST_F(StoreTest, FreeSlotNeverHidesLaterRecordsAndIsReused) {
    for (int i = 1; i <= 10; ++i)
        create("P" + std::to_string(i));
    uint32_t removed = 0;
    // The removed project's number comes back through the out parameter, and its numbered
    // directory is deleted with the record.
    ASSERT_EQ(ltbprmC(kSlotAdministration, "P3", removed), 0);
    EXPECT_EQ(removed, 3u);
    EXPECT_FALSE(fs::exists(m_installation->nativeProjectRoot("HOSTA") + "/n0000003.prj"));

    int count = 0;
    std::vector<PRJ> list;
    // A count of 9 and the successful look-up of P10 show that the free slot at position 3 does
    // not end the scan.
    ASSERT_EQ(ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr), 0);
    EXPECT_EQ(count, 9);
    PRJ record;
    EXPECT_EQ(get_project_info("P10", record), 0);

    auto size = fs::file_size(projectDat());
    EXPECT_EQ(create("P11"), 11u); // numbers are never handed out twice
    // An unchanged file size shows that the new record went into the freed line rather than being
    // appended. The freed line is at position 3, P3's old place, with P1 at position 1.
    EXPECT_EQ(fs::file_size(projectDat()), size);
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    EXPECT_EQ(get_prj_position(handle, "P11"), 3);
    close_prj_info(handle);
}

// ltbpliC_visit hands the visitor one record at a time, and a false return stops the pass. The
// visitor may call the store itself, even to create a project, without the pass going wrong.
TEST_F(StoreTest, AListHandedOverRecordByRecordLetsTheVisitorUseTheStoreAndStop) {
    for (int i = 1; i <= 5; ++i)
        create("P" + std::to_string(i));
    std::vector<std::string> visited;
    ASSERT_EQ(ltbpliC_visit(kSlotAdministration, kPrjListAll, nullptr, [&](const PRJ& listed) {
                  visited.push_back(TrimProjectName(listed.name));
                  PRJ again;
                  // Reading the same record back by name while the pass is under way must give an
                  // equal record.
                  EXPECT_EQ(get_project_info(listed.name, again), 0);
                  EXPECT_EQ(again, listed);
                  if (visited.size() == 1)
                      create("P6"); // the store's own views of the file change under the pass
                  // Stopping after the fourth record means neither P5 nor the P6 created mid-pass
                  // is reached.
                  return visited.size() < 4;
              }),
              0);
    EXPECT_EQ(visited, (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    int listed = 0;
    // A second pass that never stops counts all six records, so P6 was written properly during the
    // first pass.
    ASSERT_EQ(ltbpliC_visit(kSlotAdministration, kPrjListNumbered, nullptr, [&](const PRJ&) { return ++listed > 0; }),
              0);
    EXPECT_EQ(listed, 6);
    fs::remove(projectDat());
    // With project.dat gone, the visit reports -2, the same code a look-up gives for a missing
    // file.
    EXPECT_EQ(ltbpliC_visit(kSlotAdministration, kPrjListAll, nullptr, [](const PRJ&) { return true; }), -2);
}

// The visitor gets a view of each record plus the directory entry the record maps to. Records
// whose names cannot form a directory get an empty entry, and the views must match the records
// ltbpliC_new returns.
TEST_F(StoreTest, AListSeenInItsLinesHoldsTheRecordsWithTheirEntries) {
    create("Bridge");
    create("Tunnel", "HOSTB", true);
    // Records no project could be created as: a name that is refused, and a name by name that reads as
    // a number.
    PRJ refused;
    // These records bypass ltbpcrC's name checks by writing formatted lines straight onto the end
    // of project.dat.
    refused.name = PadProjectName("a/b");
    refused.host = "HOSTA";
    refused.number = 3;
    refused.members.assign(4, 0);
    PRJ numberLike = refused;
    numberLike.name = PadProjectName("n0000004");
    numberLike.number = 4;
    // This name looks like a number directory, but the record claims to be named by name.
    numberLike.setStatus(kFlagByName);
    testsupport::WriteFile(projectDat(), *testsupport::ReadFile(projectDat()) + FormatRecordLine(refused, 1) + "\n" +
                                             FormatRecordLine(numberLike, 1) + "\n");

    std::vector<PRJ> seen;
    std::vector<std::string> entries;
    ASSERT_EQ(ltbpliC_visitViews(kSlotAdministration, kPrjListAll, nullptr,
                                 [&](const PrjView& view, std::string_view entry) {
                                     view.copyTo(seen.emplace_back());
                                     entries.emplace_back(entry);
                                     return true;
                                 }),
              0);
    int count = 0;
    std::vector<PRJ> listed;
    ASSERT_EQ(ltbpliC_new(kSlotAdministration, count, listed, kPrjListAll, nullptr), 0);
    // Copying each view out yields exactly the records ltbpliC_new lists, the two hand-written
    // lines included, so both listing paths read all four lines alike.
    EXPECT_EQ(seen, listed);
    EXPECT_EQ(entries, (std::vector<std::string>{"n0000001.prj", "Tunnel.prj", "", ""}));
    for (size_t i = 0; i < seen.size(); ++i) {
        std::string entry;
        // make_prj_dir_in gives the same entry as the view. For the two hand-written records it
        // returns -8, the invalid-name code, and leaves the entry empty.
        EXPECT_EQ(make_prj_dir_in(seen[i], "", entry), entries[i].empty() ? -8 : 0) << i;
        EXPECT_EQ(entry, entries[i]) << i;
    }
}

// Each name in the list is refused with -8 by creation and by look-up alike. Renaming to a bad
// name is refused too, and nothing appears inside or outside the host root.
TEST_F(StoreTest, InvalidNamesAreRefusedAndNeverReachOutside) {
    for (const char* name :
         {"../evil", "a/b", "a\\b", "..", "x..y", "tab\there", "bell\x07", "", "   ", " lead", "#free", "a:b", "q?"}) {
        uint32_t number = 0;
        std::string directory;
        EXPECT_EQ(ltbpcrC(kSlotAdministration, name, "HOSTA", {}, true, number, directory), -8) << name;
        PRJ record;
        EXPECT_EQ(get_project_info(name, record), -8) << name;
    }
    // Project "x" does not exist, yet the result is -8 rather than the not-found -3, so the new
    // name is checked before the old one is looked up.
    EXPECT_EQ(ltbpreC(kSlotAdministration, "x", "../x"), -8);
    EXPECT_FALSE(fs::exists(m_installation->nativeProjectRoot("HOSTA") + "/../evil.prj"));
    // An empty root shows that no refused name left a directory behind, not even one reached
    // through "..".
    EXPECT_TRUE(fs::is_empty(m_installation->nativeProjectRoot("HOSTA")));
}

TEST_F(StoreTest, NamesThatReadBackAsNumbersAreRefusedForNamingByName) {
    // "n0000042.prj" reads back as naming by number: restore would register two records for it.
    uint32_t number = 0;
    std::string directory;
    // The check ignores case, so an upper-case N is refused as well.
    for (const char* name : {"n0000042", "N1234567"})
        EXPECT_EQ(ltbpcrC(kSlotAdministration, name, "HOSTA", {}, true, number, directory), -8) << name;
    EXPECT_TRUE(fs::is_empty(m_installation->nativeProjectRoot("HOSTA")));
    create("n0000042", "HOSTA", false); // named by number the name is harmless
    // Eight digits do not read back as a number directory, so naming by name is allowed.
    create("n00000421", "HOSTA", true);
    create("Named", "HOSTA", true);
    // Renaming a by-name project is refused when the new name would read back as a number.
    EXPECT_EQ(ltbpreC(kSlotAdministration, "Named", "n0000007"), -8);
    PRJ record;
    ASSERT_EQ(get_project_info("n0000042", record), 0);
    // Switching n0000042 to naming by name would produce the directory n0000042.prj, which reads
    // back as a number, so the switch is refused with -8.
    EXPECT_EQ(ltbprj_switchLongName(kSlotAdministration, record, true), -8);
    // The refused rename above left the by-name project's directory where it was.
    EXPECT_TRUE(fs::is_directory(m_installation->nativeProjectRoot("HOSTA") + "/Named.prj"));
}

TEST_F(StoreTest, RenameMovesANamedDirectoryAndRefusesClashes) {
    create("Alpha", "HOSTA", true);
    create("Beta");
    // The clash check ignores case, so "beta" hits "Beta" and gives -4. A missing source project
    // gives -3.
    EXPECT_EQ(ltbpreC(kSlotAdministration, "Alpha", "beta"), -4);
    EXPECT_EQ(ltbpreC(kSlotAdministration, "Gamma", "Delta"), -3);
    ASSERT_EQ(ltbpreC(kSlotAdministration, "Alpha", "Omega"), 0);
    // Renaming a project named by name moves its directory to the new name.
    EXPECT_TRUE(fs::is_directory(m_installation->nativeProjectRoot("HOSTA") + "/Omega.prj"));
    PRJ record;
    EXPECT_EQ(get_project_info("Alpha", record), -3);
    ASSERT_EQ(get_project_info("Omega", record), 0);

    // Switching to naming by number moves the directory to the numbered form, n0000001.prj because
    // Alpha was created first. The record keeps the name Omega but loses kFlagByName.
    ASSERT_EQ(ltbprj_switchLongName(kSlotAdministration, record, false), 0);
    EXPECT_TRUE(fs::is_directory(m_installation->nativeProjectRoot("HOSTA") + "/n0000001.prj"));
    ASSERT_EQ(get_project_info("Omega", record), 0);
    EXPECT_FALSE(record.status() & kFlagByName);
}

// An administration file whose lines end in CRLF must be readable, and lines appended to it must
// also end in CRLF.
TEST_F(StoreTest, CrlfAdministrationIsReadAndKeptCrlf) {
    create("Kept");
    std::string text = *testsupport::ReadFile(projectDat());
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    testsupport::WriteFile(projectDat(), crlf);
    // Called after project.dat is replaced from outside the store.
    UnCachPrjList();
    PRJ record;
    ASSERT_EQ(get_project_info("Kept", record), 0);
    create("Added");
    std::string after = *testsupport::ReadFile(projectDat());
    // The CRLF header "04n0000001\r\n" is 12 bytes, so crlf.size() - 12 is one CRLF record line. A
    // second line of that same length means the appended record is a full CRLF line.
    EXPECT_EQ(after.size(), crlf.size() + (crlf.size() - 12));
    // The first '\n' at index 11 shows the header is still 10 characters followed by "\r\n" after
    // the rewrite.
    EXPECT_EQ(after.find("\n"), 11u);
    EXPECT_EQ(get_project_info("Added", record), 0);
}

TEST_F(StoreTest, RecordHandlesReadWriteAndLock) {
    create("One");
    create("Two");
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    ASSERT_GT(handle, 0);
    // Positions count record lines from 1 in file order, so Two, created second, is at 2.
    int position = get_prj_position(handle, "Two");
    ASSERT_EQ(position, 2);
    ASSERT_EQ(lock_prj_info(handle, position, kPrjLock), 0);
    PRJ record;
    // read_prj_info advances the handle to the next record, so the handle is seeked back to the
    // same position before the write overwrites the record just read.
    ASSERT_EQ(seek_prj_set(handle, position), 0);
    ASSERT_EQ(read_prj_info(handle, record), 0);
    record.dbKey = 77;
    ASSERT_EQ(seek_prj_set(handle, position), 0);
    ASSERT_EQ(write_PrjInfo(handle, record), 0);

    // Another handle is another lock owner, even in this process.
    testsupport::ScopedEnv fast("TARVELMOOR_LOCK_WAIT_MS", "50");
    // put_project_status works through its own handle, so the record lock held on the first handle
    // makes it fail with -7 until that lock is released.
    EXPECT_EQ(put_project_status("Two", kFlagLocked), -7);
    EXPECT_EQ(lock_prj_info(handle, position, kPrjUnlock), 0);
    EXPECT_EQ(put_project_status("Two", kFlagLocked), 0);
    EXPECT_EQ(get_project_status("Two"), kFlagLocked);
    uint32_t key = 0;
    EXPECT_EQ(get_project_key("Two", key), 0);
    // The dbKey written through the handle is what get_project_key reads back, so the write
    // reached the file.
    EXPECT_EQ(key, 77u);

    uint32_t highest = 0;
    EXPECT_EQ(read_null_record(handle, highest), 0);
    // read_null_record reads the header's highest number, which is 2 after two creations.
    EXPECT_EQ(highest, 2u);
    EXPECT_EQ(seek_prj_set(handle, 1), 0);
    ASSERT_EQ(read_prj_info(handle, record), 0);
    ASSERT_EQ(read_prj_info(handle, record), 0);
    // From position 1 there are two records to read; the third read returns 1 for the end of the
    // file.
    EXPECT_EQ(read_prj_info(handle, record), 1);
    close_prj_info(handle);

    EXPECT_EQ(lock_prj_nam(kSlotAdministration, "One", kPrjLock), 0);
    uint32_t removed = 0;
    // Removal is refused with -7 while the name lock is held. Locking an unknown name gives -3.
    EXPECT_EQ(ltbprmC(kSlotAdministration, "One", removed), -7);
    EXPECT_EQ(lock_prj_nam(kSlotAdministration, "One", kPrjUnlock), 0);
    EXPECT_EQ(lock_prj_nam(kSlotAdministration, "Missing", kPrjLock), -3);
}

TEST_F(StoreTest, ErasingAProjectInUseIsRefused) {
    uint32_t number = create("Busy");
    std::string lockInfo;
    ASSERT_EQ(get_lock_info_file(number, lockInfo), 0);
    // Holding the project's lock-info file open with no sharing marks the project as in use.
    // Removal returns -13 until the file is closed.
    auto held = platform::File::open(lockInfo, platform::Access::ReadWrite, platform::ShareMode::ShareNone,
                                     platform::Disposition::CreateAlways);
    ASSERT_TRUE(held);
    uint32_t removed = 0;
    EXPECT_EQ(ltbprmC(kSlotAdministration, "Busy", removed), -13);
    held->close();
    EXPECT_EQ(ltbprmC(kSlotAdministration, "Busy", removed), 0);
}

// A file named like a project directory stands in for a directory elsewhere, and resolve_prj_link
// returns that directory.
TEST_F(StoreTest, LinkFilesStandForTheirDirectory) {
    std::string target = m_installation->uncRoot() + "/HOSTA/data/elsewhere/Big.prj";
    fs::create_directories(target);
    std::string link = m_installation->nativeProjectRoot("HOSTB") + "/n0000009.prj";
    m_installation->addLinkFile("HOSTB", "n0000009.prj", target);
    std::string directory;
    EXPECT_EQ(resolve_prj_link(m_installation->projectRoot("HOSTB") + "\\n0000009.prj", directory), 0);
    EXPECT_EQ(directory, target);
    // lzcheck_path accepts the link file as a project path with 0. Later an existing plain
    // directory gives 1 and a missing path gives -1.
    EXPECT_EQ(lzcheck_path(m_installation->projectRoot("HOSTB") + "\\n0000009.prj"), 0);
    // A path that is a real directory rather than a link file returns 1.
    EXPECT_EQ(resolve_prj_link(m_installation->projectRoot("HOSTB"), directory), 1);

    fs::remove(target);
    // A link whose target directory is gone gives -2, and so does an empty link file. A link
    // naming a path under missing directories gives -1.
    EXPECT_EQ(resolve_prj_link(m_installation->projectRoot("HOSTB") + "\\n0000009.prj", directory), -2);
    testsupport::WriteFile(link, m_installation->uncRoot() + "/HOSTA/data/gone/away/Big.prj\n");
    EXPECT_EQ(resolve_prj_link(m_installation->projectRoot("HOSTB") + "\\n0000009.prj", directory), -1);
    testsupport::WriteFile(link, "");
    EXPECT_EQ(resolve_prj_link(m_installation->projectRoot("HOSTB") + "\\n0000009.prj", directory), -2);
}

TEST_F(StoreTest, CopyCopiesTheDirectory) {
    create("Source", "HOSTA", true);
    testsupport::WriteFile(m_installation->nativeProjectRoot("HOSTA") + "/Source.prj/plans/floor.dwg", "lines");
    PRJ source;
    ASSERT_EQ(get_project_info("Source", source), 0);
    uint32_t number = 0;
    std::string directory;
    // The copy becomes project 2 on HOSTB, named by name with its directory taken from the new
    // name. The whole directory tree is copied.
    ASSERT_EQ(ltbpcpC(source, "HOSTB", "Copy of Source", {}, number, directory), 0);
    EXPECT_EQ(number, 2u);
    EXPECT_EQ(testsupport::ReadFile(m_installation->nativeProjectRoot("HOSTB") + "/Copy of Source.prj/plans/floor.dwg"),
              "lines");
    // The copy gets its own project.uid instead of the source's.
    EXPECT_NE(testsupport::ReadFile(m_installation->nativeProjectRoot("HOSTB") + "/Copy of Source.prj/project.uid"),
              testsupport::ReadFile(m_installation->nativeProjectRoot("HOSTA") + "/Source.prj/project.uid"));
}

// The record is owned by user 2 (ben) with user 3 (cleo) as member. Level 1 passes for anna, the
// administrator, and for anyone once the owner is 0. Level 0 passes for members only.
TEST_F(StoreTest, PermissionsFollowOwnerMembersAndAdministrators) {
    PRJ record;
    record.owner = 2;
    record.members.assign(4, 0);
    record.setMember(3, true);
    EXPECT_EQ(check_PrjOwnerPermision(1, record), 0); // anna administers
    m_installation->loginAs("cleo");
    // Cleo is a member but not the owner, so level 1 gives -14 while level 0 gives 0.
    EXPECT_EQ(check_PrjOwnerPermision(1, record), -14);
    EXPECT_EQ(check_PrjOwnerPermision(0, record), 0);
    m_installation->loginAs("stranger");
    // A login that is neither member, owner nor administrator fails level 0 with -13.
    EXPECT_EQ(check_PrjOwnerPermision(0, record), -13);
    EXPECT_EQ(lzdarf3(), 0);
    record.owner = 0;
    EXPECT_EQ(check_PrjOwnerPermision(1, record), 0);
    // lzugnaC maps a user number to its login name, and an unknown number gives an empty string.
    EXPECT_EQ(lzugnaC(3), "cleo");
    EXPECT_EQ(lzugnaC(9), "");
}

TEST_F(StoreTest, HostsAndPathsComeFromDataCfg) {
    std::vector<std::string> hosts;
    ASSERT_EQ(get_host_list(hosts), 0);
    // Hosts come from data.cfg: the administration server first, then the two data hosts the
    // fixture added.
    EXPECT_EQ(hosts, (std::vector<std::string>{"ADMIN", "HOSTA", "HOSTB"}));
    EXPECT_EQ(lfnetg(), 1);
    std::string share, root;
    // The host look-up ignores case, and HOSTB's data path is the "\daten" share the fixture gave
    // it.
    ASSERT_EQ(get_data_path("hostb", share), 0);
    EXPECT_EQ(share, "\\daten");
    ASSERT_EQ(get_host_path("HOSTB", share), 0);
    EXPECT_EQ(share, "\\\\HOSTB\\daten");
    ASSERT_EQ(lfBuildNetPath("HOSTB", "\\daten", root), 0);
    // lfBuildNetPath joins the UNC host prefix, the share and "\prj\" into the project root.
    EXPECT_EQ(root, "\\\\HOSTB\\daten\\prj\\");
    EXPECT_EQ(lzcheck_path(root), 1);
    EXPECT_EQ(lzcheck_path("\\\\HOSTB\\daten\\prj\\nothing"), -1);
    EXPECT_EQ(get_data_path("HOSTC", share), -19);
    // A host name containing a backslash is refused with -6 instead of being built into a path.
    EXPECT_EQ(lfBuildNetPath("HOST\\X", "\\d", root), -6);
    EXPECT_EQ(lzrnamC(), "WS01");
}

// The scripted interface records the message boxes shown while the scope is alive.
TEST_F(StoreTest, CheckoutFilesAreShownThroughTheUserInterface) {
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scope(ui);
    m_installation->writeAdminFile("HOSTA.out", "checked out by anna\n");
    m_installation->writeAdminFile("n0000004.out", "project taken by ben\n");
    EXPECT_EQ(IsHostCheckedOut("HOSTA"), 1);
    EXPECT_EQ(IsHostCheckedOut("HOSTB"), 0);
    EXPECT_EQ(DisplayCheckoutInfo("HOSTA"), 0);
    // For a project directory, the checkout file is found through the project's number,
    // n0000004.out, rather than through the host.
    EXPECT_EQ(DisplayCheckoutInfo("\\\\HOSTA\\data\\prj\\n0000004.prj"), 0);
    // Without a checkout file the result is -2 and no box is shown, so only two boxes exist.
    EXPECT_EQ(DisplayCheckoutInfo("HOSTB"), -2);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "checked out by anna\n");
    EXPECT_EQ(ui.boxes[1].text, "project taken by ben\n");
}

} // namespace

namespace {

TEST_F(StoreTest, CreatingAnAdministrationNeverEmptiesAnExistingOne) {
    create("Precious");
    // kPrjOpenCreate refuses with -1 while project.dat exists, so the existing records survive.
    EXPECT_EQ(open_prj_info(kSlotAdministration, kPrjOpenCreate), -1);
    PRJ record;
    EXPECT_EQ(get_project_info("Precious", record), 0);
    std::filesystem::remove(projectDat());
    EXPECT_EQ(get_project_info("Precious", record), -2);
    int handle = open_prj_info(kSlotAdministration, kPrjOpenCreate);
    ASSERT_GT(handle, 0);
    close_prj_info(handle);
    // A created file holds only the header, with the highest number at n0000000.
    EXPECT_EQ(testsupport::ReadFile(projectDat()), "04n0000000\n");
}

TEST_F(StoreTest, AStandAloneInstallationKeepsProjectsInTheLocalRoot) {
    // Without data.cfg the installation is stand-alone, and lfnetg reports 0 instead of 1.
    std::filesystem::remove(m_installation->nativeAdminDirectory() + "/data.cfg");
    ASSERT_EQ(lfinipC(kSlotLocalProjects, m_installation->root() + "/local/prj"), 0);
    std::filesystem::create_directories(m_installation->root() + "/local/prj");
    EXPECT_EQ(lfnetg(), 0);
    uint32_t number = create("Solo", "HOSTA");
    PRJ record;
    ASSERT_EQ(get_PrjInfo_by_number(number, record), 0);
    // In stand-alone mode the requested host is replaced by "localhost", the owner is 0, and the
    // directory goes under the local root set through kSlotLocalProjects.
    EXPECT_EQ(record.host, "localhost");
    EXPECT_EQ(record.owner, 0u);
    EXPECT_TRUE(std::filesystem::is_directory(m_installation->root() + "/local/prj/n0000001.prj"));
    EXPECT_EQ(lzdarf3(), 1);
}

} // namespace

namespace {

TEST_F(StoreTest, TheAccessTraceWritesEveryChangeToStandardError) {
    setFileAccessTrace(true);
    testing::internal::CaptureStderr();
    create("Traced");
    uint32_t removed = 0;
    ltbprmC(kSlotAdministration, "Traced", removed);
    setFileAccessTrace(false);
    create("Quiet");
    std::string trace = testing::internal::GetCapturedStderr();
    // Each traced change appears as "FileAccess: <action> project <name>: <result>". The result 0
    // is the return value of the call.
    EXPECT_NE(trace.find("FileAccess: create project <Traced>: 0\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("FileAccess: remove project <Traced>: 0\n"), std::string::npos) << trace;
    // The creation after tracing is turned off leaves nothing in the captured output.
    EXPECT_EQ(trace.find("Quiet"), std::string::npos) << trace;
}

} // namespace

namespace {

TEST_F(StoreTest, ANewNumberSkipsDirectoriesThatAlreadyExist) {
    // A directory counts as taken whatever its case, so n0000001.prj and N0000002.PRJ push the new
    // number to 3.
    m_installation->addProjectDirectory("HOSTA", "n0000001.prj").addProjectDirectory("HOSTA", "N0000002.PRJ");
    EXPECT_EQ(create("Fresh"), 3u);
    m_installation->addProjectDirectory("HOSTA", "Named.prj");
    uint32_t number = 0;
    std::string directory;
    // An existing Named.prj directory with no record still blocks creating "named" by name with
    // -4.
    EXPECT_EQ(ltbpcrC(kSlotAdministration, "named", "HOSTA", {}, true, number, directory), -4);
}

} // namespace

namespace {

TEST_F(StoreTest, AppendedRecordsFillFreeSlotsAndRaiseTheCounter) {
    create("A");
    create("B");
    uint32_t removed = 0;
    ASSERT_EQ(ltbprmC(kSlotAdministration, "A", removed), 0);
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    PRJ record;
    record.name = PadProjectName("Registered");
    record.host = "HOSTB";
    record.number = 40;
    record.members.assign(4, 0);
    // While the header lock is held, write_prj_info adds records and returns the position each one
    // went to.
    ASSERT_EQ(lock_null_record(handle, kPrjLock), 0); // a run of appends under one lock
    // A's freed slot at position 1 is filled first. The explicit number 40 is kept, and it raises
    // the highest number in the header to 40.
    EXPECT_EQ(write_prj_info(handle, record), 1);
    EXPECT_EQ(write_prj_info(handle, record), -4); // the name is there now
    record.name = PadProjectName("Other");
    record.number = 2; // and so is number 2
    // A record is refused with -4 if either its name or its number is already in the file.
    EXPECT_EQ(write_prj_info(handle, record), -4);
    record.number = 0;
    // With no free slot left, the record is appended after B at position 3.
    EXPECT_EQ(write_prj_info(handle, record), 3);
    EXPECT_EQ(lock_null_record(handle, kPrjUnlock), 0);
    record.name = PadProjectName("Third");
    // Without the header lock held, the append still succeeds, at position 4.
    EXPECT_EQ(write_prj_info(handle, record), 4);
    uint32_t highest = 0;
    ASSERT_EQ(read_null_record(handle, highest), 0);
    EXPECT_EQ(highest, 40u);
    close_prj_info(handle);
    ASSERT_EQ(get_PrjInfo_by_number(40, record), 0);
    EXPECT_EQ(TrimProjectName(record.name), "Registered");
}

} // namespace
