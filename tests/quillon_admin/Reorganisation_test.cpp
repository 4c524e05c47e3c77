// Reorganisation against the project directories: registration with name and number clashes,
// foreign identities, links, the counter at its end, the record check, unique numbers, -checkin.
#include "AdminFixture.h"

#include "quillon/admin/AdminCommands.h"
#include "quillon/admin/AdministrationFile.h"
#include "quillon/admin/Reorganisation.h"
#include "TavCor_FileAccess20/NetworkAccess.h"

#include <fstream>

namespace fs = std::filesystem;

// Five entries on two hosts, where notes.txt is no .prj entry, so four records are expected. Each
// host holds an Alpha and an n0000005, so one run covers both a name clash and a number clash.
TEST_F(AdminTest, RestoreWithoutAdministrationRegistersEveryDirectoryAndRepairsClashes) {
    makeDirectory("HOSTA", "n0000005.prj");
    makeDirectory("HOSTA", "Alpha.prj");
    makeDirectory("HOSTB", "Alpha.prj");
    makeDirectory("HOSTB", "n0000005.prj");
    makeDirectory("HOSTB", "notes.txt");

    ASSERT_EQ(CreateAdministration(), 0);

    std::vector<PRJ> list = records();
    ASSERT_EQ(list.size(), 4u);
    // The test expects HOSTA's entries to keep their names and HOSTB's to be the ones that change,
    // so "Alpha_" is looked up for the second.
    PRJ alphaA = record("Alpha"), alphaB = record("Alpha_");
    EXPECT_EQ(alphaA.host, "HOSTA");
    EXPECT_EQ(alphaB.host, "HOSTB") << "the second of two equal names gets \"_\"";
    // The renamed record still names its directory by name, so the flag must survive the rename.
    EXPECT_TRUE(alphaB.status() & kFlagByName);
    EXPECT_TRUE(fs::is_directory(entry("HOSTB", "Alpha_.prj"))) << "the directory follows the new name";
    EXPECT_FALSE(fs::exists(entry("HOSTB", "Alpha.prj")));

    // Number-named entries keep their numbers in the first pass; the second host's clash is foreign
    // and gets a fresh number with a renamed directory.
    PRJ numberA = record("n0000005"), numberB = record("n0000005_");
    EXPECT_EQ(numberA.host, "HOSTA");
    EXPECT_EQ(numberA.number, 5u);
    EXPECT_EQ(numberB.host, "HOSTB");
    EXPECT_NE(numberB.number, 5u);
    // "n%07u.prj" needs 13 bytes with its terminator, for example "n0000012.prj" for number 12, so
    // 16 is enough for any seven-digit number.
    char renamed[16];
    std::snprintf(renamed, sizeof renamed, "n%07u.prj", numberB.number);
    EXPECT_TRUE(fs::is_directory(entry("HOSTB", renamed)));
    EXPECT_FALSE(fs::exists(entry("HOSTB", "n0000005.prj")));

    // Sorting and then finding no equal neighbours proves no two of the four records share a
    // number.
    std::vector<uint32_t> numbers;
    for (const PRJ& r : list)
        numbers.push_back(r.number);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());

    // The identity was made and written into every project.
    uint32_t identity = get_PRJTavNetID();
    EXPECT_NE(identity, 0u);
    // lfinipC opens the renamed directory in the project slot, and NetID_ReadPrjInfo reads what
    // that slot holds.
    ASSERT_EQ(lfinipC(kSlotProjectDir, productEntry("HOSTB", renamed)), 0);
    PRJ info;
    uint32_t stored = 0;
    ASSERT_EQ(NetID_ReadPrjInfo(kSlotProjectDir, info, stored), 0);
    EXPECT_EQ(stored, identity);
    EXPECT_EQ(info.number, numberB.number);
    // Exactly one console, titled prjAdmrestore, is opened for the whole run, and no notices are
    // left open.
    EXPECT_EQ(m_ui.consoleTitles, std::vector<std::string>{"prjAdmrestore"});
    EXPECT_EQ(m_ui.noticesOpen, 0);
}

// A name of 50 characters cannot grow by an appended "_". The test expects its first character to
// be replaced instead, keeping the length at 50: "_" followed by 49 x's.
TEST_F(AdminTest, NameOfFiftyCharactersTakesTheUnderscoreInFront) {
    std::string name(50, 'x');
    makeDirectory("HOSTA", name + ".prj");
    makeDirectory("HOSTB", name + ".prj");
    ASSERT_EQ(CreateAdministration(), 0);
    EXPECT_EQ(record(name).host, "HOSTA");
    EXPECT_EQ(record("_" + name.substr(1)).host, "HOSTB");
}

// The counter is already at 9999999, the largest seven-digit number. The next number is expected
// to be 3, the lowest one not in {1, 2, 9999999}.
TEST_F(AdminTest, CounterAtTheEndWrapsToTheLowestFreeNumber) {
    makeDirectory("HOSTA", "n0000001.prj");
    makeDirectory("HOSTA", "n0000002.prj");
    makeDirectory("HOSTA", "n9999999.prj");
    administration({Project("One", "HOSTA", 1), Project("Two", "HOSTA", 2), Project("Last", "HOSTA", 9999999)},
                   9999999);
    makeDirectory("HOSTA", "Beta.prj");
    ASSERT_EQ(CreateAdministration(), 0);
    EXPECT_EQ(record("Beta").number, 3u);
    EXPECT_EQ(records().size(), 4u);
}

// The stored counter 7 lies below the registered number 40. The test expects the counter to be
// raised past the highest number, so Gamma gets 41 rather than 8.
TEST_F(AdminTest, CounterBelowTheHighestNumberIsRaised) {
    makeDirectory("HOSTA", "n0000040.prj");
    administration({Project("Forty", "HOSTA", 40)}, 7);
    makeDirectory("HOSTA", "Gamma.prj");
    ASSERT_EQ(CreateAdministration(), 0);
    EXPECT_EQ(record("Gamma").number, 41u);
    // The first line of project.dat is expected to carry the new counter 41 in the same n%07u form
    // that the directory names use.
    std::ifstream header(adminFile("project.dat"));
    std::string first;
    std::getline(header, first);
    EXPECT_EQ(first, "04n0000041");
}

// The installation identity is 0x1111. Delta's information carries 0x2222, so it counts as
// foreign, and Echo's carries 0x1111.
TEST_F(AdminTest, ProjectOfAnotherInstallationLosesOwnerAndMembers) {
    ASSERT_EQ(NetID_Save(0x1111), 0);
    PRJ foreign = Project("Delta", "ELSEWHERE", 77);
    foreign.owner = 2;
    foreign.setMember(2, true);
    foreign.setMember(1, true);
    foreign.setStatus(kFlagByName);
    writeInfo("HOSTA", "Delta.prj", foreign, 0x2222);
    PRJ own = Project("Echo", "HOSTA", 12, kFlagByName);
    own.owner = 2;
    own.setMember(2, true);
    writeInfo("HOSTA", "Echo.prj", own, 0x1111);

    ASSERT_EQ(CreateAdministration(), 0);
    PRJ delta = record("Delta");
    // The record takes the host where its directory was found, not the host written in its
    // information.
    EXPECT_EQ(delta.host, "HOSTA");
    EXPECT_EQ(delta.number, 77u);
    // A foreign project loses its owner and every member, while Echo, with the matching identity,
    // keeps owner 2 and member 2.
    EXPECT_EQ(delta.owner, 0u);
    EXPECT_FALSE(delta.isMember(1));
    EXPECT_FALSE(delta.isMember(2));
    PRJ echo = record("Echo");
    EXPECT_EQ(echo.owner, 2u);
    EXPECT_TRUE(echo.isMember(2));
}

// Both link files sit on HOSTA and point to HOSTC. Only Linked's target exists, so Broken is
// expected to be dropped and its link file deleted.
TEST_F(AdminTest, LinkFilesAreRegisteredOrDeletedWhenBroken) {
    fs::create_directories(m_installation->uncRoot() + "/HOSTC/data/elsewhere/Linked");
    m_installation->addLinkFile("HOSTA", "Linked.prj", "\\\\HOSTC\\data\\elsewhere\\Linked");
    m_installation->addLinkFile("HOSTA", "Broken.prj", "\\\\HOSTC\\data\\elsewhere\\Gone");
    ASSERT_EQ(CreateAdministration(), 0);
    PRJ linked = record("Linked");
    EXPECT_TRUE(linked.status() & kFlagLink);
    EXPECT_NE(linked.number, 0u);
    // An empty name means record() found no record for "Broken".
    EXPECT_EQ(record("Broken").name, "");
    EXPECT_FALSE(fs::exists(entry("HOSTA", "Broken.prj")));
    EXPECT_NE(m_ui.consoleOutput().find("Invalid link removed"), std::string::npos);
}

// The test covers four cases. Kept has a directory with a version file and a negative creation
// value, Gone has no directory, Away is moved out, and BrokenLink is a link file whose target does
// not exist.
TEST_F(AdminTest, RestoreChecksEveryRecordAgainstItsDirectory) {
    makeDirectory("HOSTA", "n0000001.prj");
    testsupport::WriteFile(entry("HOSTA", "n0000001.prj") + "/version.txt", "12\n");
    PRJ kept = Project("Kept", "HOSTA", 1);
    kept.created = -5;
    fs::create_directories(m_installation->uncRoot() + "/HOSTC/data/elsewhere");
    m_installation->addLinkFile("HOSTB", "n0000004.prj", "\\\\HOSTC\\data\\elsewhere\\Gone");
    administration({kept, Project("Gone", "HOSTA", 2), Project("Away", "HOSTB", 3, kFlagMovedOut),
                    Project("BrokenLink", "HOSTB", 4, kFlagLink)},
                   4);

    // false asks for a full restore, which checks every record against its directory.
    ASSERT_EQ(RestoreOrUpdate(false), 0);
    PRJ repaired = record("Kept");
    // dataVersion is read from version.txt (12), and the negative created value -5 is reset to 0.
    EXPECT_EQ(repaired.dataVersion, 12);
    EXPECT_EQ(repaired.created, 0);
    EXPECT_EQ(record("Gone").name, "") << "a record whose directory is gone is removed";
    // A moved-out project has no directory on the host, yet its record is kept and the console
    // says so.
    EXPECT_EQ(record("Away").number, 3u) << "a moved-out project is kept";
    EXPECT_EQ(record("BrokenLink").name, "");
    EXPECT_FALSE(fs::exists(entry("HOSTB", "n0000004.prj")));
    std::string console = m_ui.consoleOutput();
    EXPECT_NE(console.find("project is moved out"), std::string::npos);
    EXPECT_NE(console.find("directory doesn't exist -> project removed from administration"), std::string::npos);
}

// Only HOSTB is reorganised. Away is moved out, and an n0000003.out checkout file matches its
// number 3.
TEST_F(AdminTest, HostReorganisationRemovesMovedOutProjectsAndTheirCheckoutFiles) {
    makeDirectory("HOSTB", "n0000001.prj");
    makeDirectory("HOSTB", "n0000009.prj");
    m_installation->writeAdminFile("n0000003.out", "checked out\n");
    administration(
        {Project("Here", "HOSTB", 1), Project("Away", "HOSTB", 3, kFlagMovedOut), Project("Other", "HOSTA", 5)}, 5);
    // The host is given in lower case and is still expected to match HOSTB.
    ASSERT_EQ(HostReorganisation("hostb"), 0);
    EXPECT_EQ(record("Away").name, "");
    EXPECT_FALSE(fs::exists(adminFile("n0000003.out")));
    EXPECT_EQ(record("Here").number, 1u);
    EXPECT_EQ(record("n0000009").number, 9u) << "the host's unregistered directory is registered";
    EXPECT_EQ(record("Other").number, 5u) << "other hosts are left alone";
    // An empty host name is refused with -1.
    EXPECT_EQ(HostReorganisation(""), -1);
}

// Two records share number 7 on different hosts, and 7 is also the counter.
TEST_F(AdminTest, DuplicateNumbersRebuildTheAdministrationAndKeepTheOldFile) {
    makeDirectory("HOSTA", "n0000007.prj");
    makeDirectory("HOSTB", "n0000007.prj");
    administration({Project("First", "HOSTA", 7), Project("Second", "HOSTB", 7)}, 7);
    auto before = testsupport::ReadFile(adminFile("project.dat"));

    // CheckUniqueNumbers returns 1 while a number is duplicated and 0 once all numbers are
    // distinct.
    EXPECT_EQ(CheckUniqueNumbers(nullptr), 1);
    ASSERT_EQ(RestoreOrUpdate(true), 0);
    // The file from before the rebuild is kept byte for byte as project.dat.sav.
    EXPECT_EQ(testsupport::ReadFile(adminFile("project.dat.sav")), before);
    std::vector<PRJ> list = records();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0].number, list[1].number);
    EXPECT_EQ(CheckUniqueNumbers(nullptr), 0);
    EXPECT_TRUE(boxSaid("The project administration is inconsistent."));
}

// Unregistered.prj exists on HOSTA, yet an update of an administration with unique numbers is
// expected to leave project.dat byte for byte unchanged.
TEST_F(AdminTest, UpdateOfAConsistentAdministrationChangesNothing) {
    makeDirectory("HOSTA", "n0000001.prj");
    makeDirectory("HOSTA", "Unregistered.prj");
    administration({Project("One", "HOSTA", 1)}, 1);
    auto before = testsupport::ReadFile(adminFile("project.dat"));
    EXPECT_EQ(RestoreOrUpdate(true), 0);
    EXPECT_EQ(testsupport::ReadFile(adminFile("project.dat")), before);
}

// RegisterPath returns 0 on success and 1 on refusal. Each refusal must also show its message in a
// box.
TEST_F(AdminTest, CheckinRegistersOnePathAndRefusesWhatIsKnown) {
    makeDirectory("HOSTA", "Foxtrot.prj");
    m_installation->emptyAdministration();
    std::string path = productEntry("HOSTA", "Foxtrot.prj");
    ASSERT_EQ(RegisterPath(path), 0);
    EXPECT_EQ(record("Foxtrot").host, "HOSTA");

    // Pairs a path with the exact box text its refusal must show.
    struct Refused {
        std::string path;
        std::string message;
    };
    for (const Refused& refused : std::vector<Refused>{
             {path, "Project name allready exists."},
             {"", "Not valid path"},
             {productEntry("HOSTA", "Missing.prj"), "Can't access full path"},
             {"\\\\NOSUCHHOST\\data\\prj\\x.prj", "Can't access full path"},
         }) {
        // The boxes are cleared so that boxSaid sees only this attempt's message.
        m_ui.boxes.clear();
        EXPECT_EQ(RegisterPath(refused.path), 1) << refused.path;
        EXPECT_TRUE(boxSaid(refused.message)) << refused.path;
    }
    // None of the refused paths may have added a record.
    EXPECT_EQ(records().size(), 1u);
}

// The first command finds no administration and creates one. The second finds one and restores it.
// An update of a consistent administration shows no box.
TEST_F(AdminTest, CommandsCreateRestoreAndSkipAnUnregisteredLocalhost) {
    makeDirectory("HOSTA", "Golf.prj");
    ASSERT_EQ(AdminRestoreCommand(false), 0);
    EXPECT_TRUE(boxSaid("The project administration has been created."));
    EXPECT_EQ(record("Golf").host, "HOSTA");

    m_ui.boxes.clear();
    ASSERT_EQ(AdminRestoreCommand(false), 0);
    EXPECT_TRUE(boxSaid("The project administration has been restored."));

    m_ui.boxes.clear();
    ASSERT_EQ(AdminRestoreCommand(true), 0);
    EXPECT_TRUE(m_ui.boxes.empty()) << "an update of a consistent administration says nothing";

    makeDirectory("HOSTA", "Hotel.prj");
    // The test computer WS01 is no data host, so "localhost" returns 0 without registering Hotel.
    // Naming HOSTA does register it.
    EXPECT_EQ(AdminUpdateHostCommand("localhost"), 0);
    EXPECT_EQ(record("Hotel").name, "") << "this computer WS01 is no data host";
    EXPECT_EQ(AdminUpdateHostCommand("HOSTA"), 0);
    EXPECT_EQ(record("Hotel").host, "HOSTA");
}

TEST_F(AdminTest, SetAllDirectoriesRenamesFreeProjectsOnly) {
    m_installation->emptyAdministration();
    uint32_t number = 0;
    std::string directory;
    // ltbpcrC creates each record, and the same number and directory out-parameters are reused for
    // both calls.
    ASSERT_EQ(ltbpcrC(kSlotAdministration, "India", "HOSTA", {}, false, number, directory), 0);
    ASSERT_EQ(ltbpcrC(kSlotAdministration, "Juliet", "HOSTA", {}, false, number, directory), 0);
    // Locking Juliet makes it not free, so the "name" command must leave its directory and flag
    // untouched.
    ASSERT_EQ(put_project_status(PadProjectName("Juliet"), kFlagLocked), 0);
    ASSERT_EQ(AdminSetAllDirectoriesCommand("name"), 0);
    EXPECT_TRUE(fs::is_directory(entry("HOSTA", "India.prj")));
    EXPECT_TRUE(record("India").status() & kFlagByName);
    EXPECT_FALSE(record("Juliet").status() & kFlagByName) << "a locked project keeps its directory";
    // "nr" switches free projects back to number-named directories, so India's flag clears and
    // India.prj disappears.
    ASSERT_EQ(AdminSetAllDirectoriesCommand("nr"), 0);
    EXPECT_FALSE(record("India").status() & kFlagByName);
    EXPECT_FALSE(fs::exists(entry("HOSTA", "India.prj")));
}

// A HOSTB link file named n0000005.prj clashes with HOSTA's directory. Its target on HOSTC holds
// model.dat, and a 60-character name on HOSTB must be rejected.
TEST_F(AdminTest, RenumberedLinkFileTakesItsDirectoryAlong) {
    makeDirectory("HOSTA", "n0000005.prj");
    fs::create_directories(m_installation->uncRoot() + "/HOSTC/data/elsewhere/n0000005.prj");
    testsupport::WriteFile(m_installation->uncRoot() + "/HOSTC/data/elsewhere/n0000005.prj/model.dat", "m");
    m_installation->addLinkFile("HOSTB", "n0000005.prj", "\\\\HOSTC\\data\\elsewhere\\n0000005.prj");
    std::string tooLong(60, 'y');
    makeDirectory("HOSTB", tooLong + ".prj");

    ASSERT_EQ(CreateAdministration(), 0);
    PRJ link = record("n0000005_");
    ASSERT_EQ(link.host, "HOSTB");
    ASSERT_NE(link.number, 5u);
    EXPECT_TRUE(link.status() & kFlagLink);
    char renamed[16];
    std::snprintf(renamed, sizeof renamed, "n%07u.prj", link.number);
    // The renumbered link file is renamed on HOSTB, and the target directory on HOSTC is renamed
    // with it, as model.dat under the new name shows.
    EXPECT_TRUE(fs::is_regular_file(entry("HOSTB", renamed)));
    EXPECT_TRUE(fs::exists(m_installation->uncRoot() + "/HOSTC/data/elsewhere/" + renamed + "/model.dat"));
    std::string directory;
    // build_prj_dir resolves the link to the renamed target's UNC path.
    ASSERT_EQ(build_prj_dir(link, directory), 0);
    EXPECT_EQ(directory, "\\\\HOSTC\\data\\elsewhere\\" + std::string(renamed));

    EXPECT_TRUE(boxSaid("Invalid project name <" + tooLong + ".prj>."));
    // Two records remain: HOSTA's n0000005 and the link. The 60-character entry is reported and
    // not registered.
    EXPECT_EQ(records().size(), 2u);
}

// Twelve records are expected: two _Under, one fullUnder, N0000044, OLD JOB, Hand Made, n0000000
// and five Plain entries. The second fullUnder is refused.
TEST_F(AdminTest, EveryEntryThatCanBeRegisteredIsAndDirectoriesFollowTheRecordsNaming) {
    const std::string fullUnder = "_" + std::string(49, 'u');
    for (const char* host : {"HOSTA", "HOSTB"}) {
        makeDirectory(host, "_Under.prj");
        makeDirectory(host, fullUnder + ".prj");
    }
    // Names that differ from the record's entry only in case.
    makeDirectory("HOSTB", "N0000044.PRJ");
    writeInfo("HOSTB", "OLD JOB.PRJ", Project("OLD JOB", "HOSTB", 70, kFlagByName), 0);
    // Directories that follow the naming of their information, and n0000000, which names by number.
    writeInfo("HOSTB", "Hand Made.prj", Project("Hand Made", "HOSTB", 60), 0);
    makeDirectory("HOSTB", "n0000000.prj");
    for (int i = 1; i <= 5; ++i)
        makeDirectory("HOSTB", "Plain " + std::to_string(i) + ".prj");

    ASSERT_EQ(CreateAdministration(), 0);

    // The test does not fix which host keeps "_Under", only that the other host gets "_Under_".
    EXPECT_EQ(record("_Under_").host, record("_Under").host == "HOSTA" ? "HOSTB" : "HOSTA");
    // The second full-length name beginning with "_" cannot be made unique: it is reported and the
    // host's other entries are registered all the same.
    EXPECT_TRUE(boxSaid("Invalid project name <" + fullUnder + ".prj>."));
    // An upper-case number name is registered with its number 44, and its directory is renamed to
    // the lower-case form.
    EXPECT_EQ(record("N0000044").number, 44u);
    EXPECT_TRUE(fs::is_directory(entry("HOSTB", "n0000044.prj")));
    EXPECT_EQ(record("OLD JOB").number, 70u);
    EXPECT_EQ(fs::directory_entry(entry("HOSTB", "OLD JOB.prj")).path().filename(), "OLD JOB.prj");
    EXPECT_EQ(record("Hand Made").number, 60u);
    // Hand Made's information lacks kFlagByName, so its directory is renamed to its number 60.
    EXPECT_TRUE(fs::is_directory(entry("HOSTB", "n0000060.prj")));
    EXPECT_FALSE(fs::exists(entry("HOSTB", "Hand Made.prj")));
    PRJ zero = record("n0000000");
    // Number 0 is not kept: the entry gets a fresh non-zero number and a directory named after it.
    EXPECT_NE(zero.number, 0u);
    EXPECT_FALSE(zero.status() & kFlagByName);
    char renamed[16];
    std::snprintf(renamed, sizeof renamed, "n%07u.prj", zero.number);
    EXPECT_TRUE(fs::is_directory(entry("HOSTB", renamed)));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(record("Plain " + std::to_string(i)).host, "HOSTB") << i;
    EXPECT_EQ(records().size(), 12u);
}

// Two symbolic links sit in HOSTA's prj. One points to prj itself and the other to the
// administration directory. Neither may be registered.
TEST_F(AdminTest, ASymbolicLinkInPrjIsReportedOnceAndNeverRegistered) {
    makeDirectory("HOSTA", "Real.prj");
    fs::create_directory_symlink(".", entry("HOSTA", "n0000009.prj")); // its erase would empty the host
    fs::create_directory_symlink(m_installation->nativeAdminDirectory(), entry("HOSTA", "Admin.prj"));
    ASSERT_EQ(CreateAdministration(), 0);
    std::vector<PRJ> list = records();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name.substr(0, 4), "Real");
    // Counts the boxes that mention n0000009.prj, which must be exactly one.
    const auto reports = std::count_if(m_ui.boxes.begin(), m_ui.boxes.end(), [&](const auto& box) {
        return box.text.find(entry("HOSTA", "n0000009.prj")) != std::string::npos ||
               box.text.find("n0000009.prj") != std::string::npos;
    });
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(boxSaid("Admin.prj"));
    // The link is reported but left in place.
    EXPECT_TRUE(fs::is_symlink(entry("HOSTA", "n0000009.prj")));
}

// A host's "prj" replaced by a link to a directory full of project-like entries: the host cannot be
// reached; none of those entries is registered and the host's own records stay.
TEST_F(AdminTest, RestoreNeitherRegistersNorDropsThroughAHostRootThatIsALink) {
    // HOSTA's real prj is moved aside and replaced by a link to "outside", which holds Victim.prj
    // with one file.
    makeDirectory("HOSTA", "n0000001.prj");
    administration({Project("Own", "HOSTA", 1)}, 1);
    const std::string outside = m_installation->root() + "/outside";
    fs::create_directories(outside + "/Victim.prj");
    testsupport::WriteFile(outside + "/Victim.prj/plan.dwg", "victim");
    const std::string projects = m_installation->nativeProjectRoot("HOSTA");
    fs::rename(projects, m_installation->root() + "/real-prj");
    fs::create_directory_symlink(outside, projects);

    // lzcheck_path rejects a host root that is a link with -1.
    EXPECT_EQ(lzcheck_path(m_installation->projectRoot("HOSTA")), -1);
    ASSERT_EQ(RestoreOrUpdate(false), 0);
    // The unreachable host's record stays. Victim is not registered, and its single file is left
    // as it was.
    EXPECT_EQ(record("Own").number, 1u);
    EXPECT_EQ(record("Victim").name, "");
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(outside + "/Victim.prj/plan.dwg"), "victim");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside + "/Victim.prj"), fs::directory_iterator()), 1);
}
