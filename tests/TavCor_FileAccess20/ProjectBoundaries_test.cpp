// Nothing outside one project directory is removed, copied or measured: link files that lead to the
// administration, a host's projects, an ancestor of either or outside the network's shares are refused,
// and symbolic links inside a project are removed or copied as links.
#include "StoreFixture.h"

#include "TavCor_FileAccess20/NetIdentity.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/Users.h"
#include "platform/FileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The fixture's helper turns a new project's directory entry on HOSTB into a link file and marks
// the record with kFlagLink.
class ProjectBoundaries : public StoreTest {
protected:
    /// Turns the directory of a new project by number on HOSTB into a link file naming `target`.
    void makeLinkProject(const std::string& name, const std::string& target) {
        const uint32_t number = create(name, "HOSTB");
        char entry[16];
        // The entry is "n", the project number in seven digits and ".prj"; number 42 gives
        // n0000042.prj, 12 characters plus the terminator in a 16-byte buffer.
        std::snprintf(entry, sizeof entry, "n%07u.prj", number);
        // The real directory is removed first, so only the link file stands under that entry.
        fs::remove_all(m_installation->nativeProjectRoot("HOSTB") + "/" + entry);
        m_installation->addLinkFile("HOSTB", entry, target);
        ASSERT_EQ(put_project_status(name, static_cast<uint8_t>(get_project_status(name) | kFlagLink)), 0);
    }
};

// Each target reaches beyond a single project: the administration, a host's project root, an
// ancestor of that root, another project, a path outside the UNC root, and a path that climbs out
// through "..". For each one the directory look-up must fail and erasing must return -6. The
// project record must remain.
TEST_F(ProjectBoundaries, LinkTargetsThatWouldReachBeyondAProjectAreRefused) {
    WriteFile(m_installation->uncRoot() + "/HOSTA/data/prj/Keep.prj/plan.dwg", "keep");
    WriteFile(m_installation->root() + "/outside/Victim/file", "keep");
    // Two backslashes, the start of a UNC path.
    const std::string unc = "\\\\";
    const std::pair<const char*, std::string> targets[] = {
        {"administration", m_installation->adminDirectory()},
        {"a host's projects", m_installation->projectRoot("HOSTA")},
        {"an ancestor of them", unc + "HOSTA\\data"},
        {"another project", m_installation->projectRoot("HOSTA") + "\\Keep.prj"},
        {"outside the UNC root", m_installation->root() + "/outside/Victim"},
        {"climbing up", m_installation->projectRoot("HOSTA") + "\\Keep.prj\\..\\..\\..\\..\\ADMIN\\data\\Net"},
    };
    int n = 0;
    for (const auto& [what, target] : targets) {
        SCOPED_TRACE(what);
        const std::string name = "Link" + std::to_string(++n);
        makeLinkProject(name, target);
        std::string directory;
        EXPECT_NE(ltpdirC(kSlotAdministration, name, directory), 0);
        uint32_t removed = 0;
        EXPECT_EQ(ltbprmC(kSlotAdministration, name, removed), -6);
        PRJ record;
        EXPECT_EQ(get_project_info(name, record), 0); // the record stays too
    }
    // The files planted in the other project and outside the shares must survive every refused
    // erase, and project.dat must still exist.
    EXPECT_EQ(ReadFile(m_installation->uncRoot() + "/HOSTA/data/prj/Keep.prj/plan.dwg"), "keep");
    EXPECT_EQ(ReadFile(m_installation->root() + "/outside/Victim/file"), "keep");
    EXPECT_TRUE(fs::exists(projectDat()));

    // A link to a directory of its own below the shares is still a project and erased with its target.
    fs::create_directories(m_installation->uncRoot() + "/HOSTA/data/elsewhere/Big");
    // A link to a directory of its own under a share is accepted. Erasing succeeds and also
    // removes the linked directory.
    makeLinkProject("Proper", unc + "HOSTA\\data\\elsewhere\\Big");
    uint32_t removed = 0;
    EXPECT_EQ(ltbprmC(kSlotAdministration, "Proper", removed), 0);
    EXPECT_FALSE(fs::exists(m_installation->uncRoot() + "/HOSTA/data/elsewhere/Big"));
}

// The project's entry becomes a symbolic link to its own parent, the host's project root. Both the
// directory look-up and the erase must return -6, and the link itself must remain.
TEST_F(ProjectBoundaries, ASymbolicLinkStandingInPrjIsNoProject) {
    const uint32_t number = create("Dot", "HOSTB");
    char entry[16];
    std::snprintf(entry, sizeof entry, "/n%07u.prj", number);
    const std::string native = m_installation->nativeProjectRoot("HOSTB") + entry;
    fs::remove_all(native);
    fs::create_directory_symlink(".", native); // "x.prj -> ." would make an erase delete the host
    std::string directory;
    EXPECT_EQ(ltpdirC(kSlotAdministration, "Dot", directory), -6);
    uint32_t removed = 0;
    EXPECT_EQ(ltbprmC(kSlotAdministration, "Dot", removed), -6);
    EXPECT_TRUE(fs::exists(projectDat()));
    EXPECT_TRUE(fs::is_symlink(native));
}

// The project holds a link to a directory outside it and a link to the administration. The copy to
// HOSTB must keep the directory link as a link and copy the plain file. Erasing both projects must
// remove the source project but not the file the link leads to, and must leave project.dat.
TEST_F(ProjectBoundaries, LinksInsideAProjectAreErasedAndCopiedAsLinks) {
    create("Source", "HOSTA", true);
    const std::string project = m_installation->nativeProjectRoot("HOSTA") + "/Source.prj";
    WriteFile(m_installation->root() + "/outside/keep.dwg", "keep");
    WriteFile(project + "/plans/own.dwg", "own");
    fs::create_directory_symlink(m_installation->root() + "/outside", project + "/plans/shared");
    fs::create_symlink(m_installation->adminDirectory(), project + "/admin");

    PRJ source;
    ASSERT_EQ(get_project_info("Source", source), 0);
    uint32_t number = 0;
    std::string directory;
    ASSERT_EQ(ltbpcpC(source, "HOSTB", "Copy", {}, number, directory), 0);
    const std::string copy = m_installation->nativeProjectRoot("HOSTB") + "/Copy.prj";
    EXPECT_TRUE(fs::is_symlink(copy + "/plans/shared"));
    EXPECT_EQ(ReadFile(copy + "/plans/own.dwg"), "own");

    double size = 0;
    ASSERT_EQ(lfinipC(18, m_installation->projectRoot("HOSTA") + "\\Source.prj"), 0);
    ASSERT_EQ(ldirleC(18, 1, size), 0);
    EXPECT_LT(size, 1.0); // the linked directory's file is not counted

    uint32_t removed = 0;
    EXPECT_EQ(ltbprmC(kSlotAdministration, "Source", removed), 0);
    EXPECT_EQ(ltbprmC(kSlotAdministration, "Copy", removed), 0);
    EXPECT_FALSE(fs::exists(project));
    EXPECT_EQ(ReadFile(m_installation->root() + "/outside/keep.dwg"), "keep");
    EXPECT_TRUE(fs::exists(projectDat()));
}

// A tmpfs is mounted inside the project. Erasing must fail and the file on the mounted volume must
// survive. Without mount privileges the test is skipped, and MNT_DETACH unmounts lazily at the
// end.
TEST_F(ProjectBoundaries, RemovalNeverEntersAVolumeMountedInAProject) {
    create("Mounted", "HOSTA", true);
    const std::string volume = m_installation->nativeProjectRoot("HOSTA") + "/Mounted.prj/volume";
    fs::create_directories(volume);
    if (mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root or CAP_SYS_ADMIN";
    WriteFile(volume + "/data", "mounted");
    uint32_t removed = 0;
    EXPECT_NE(ltbprmC(kSlotAdministration, "Mounted", removed), 0);
    EXPECT_EQ(ReadFile(volume + "/data"), "mounted");
    umount2(volume.c_str(), MNT_DETACH);
}

// The test runs only as root. A program owned by uid 1234 with mode 04755 is moved onto a tmpfs,
// so it must be copied rather than renamed. The copy must come out as 0755 without the set-user-ID
// bit, the symbolic link beside it must arrive as a link, and the source must be gone.
TEST_F(ProjectBoundaries, AMoveAcrossFileSystemsHandsOutNoPrivileges) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const std::string volume = m_installation->root() + "/volume";
    fs::create_directories(volume);
    if (mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs CAP_SYS_ADMIN";
    const std::string source = m_installation->nativeProjectRoot("HOSTA") + "/Tool.prj";
    WriteFile(source + "/bin/tool", "#!/bin/sh\n");
    ASSERT_EQ(chown((source + "/bin/tool").c_str(), 1234, 1234), 0);
    ASSERT_EQ(chmod((source + "/bin/tool").c_str(), 04755), 0);
    fs::create_symlink("tool", source + "/bin/alias");

    EXPECT_EQ(ldirreC(source, volume + "/Tool.prj"), 0); // another file system: copied, then removed
    struct stat st;
    ASSERT_EQ(stat((volume + "/Tool.prj/bin/tool").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "root's copy of a user's set-user-ID program keeps no such bit";
    EXPECT_TRUE(fs::is_symlink(volume + "/Tool.prj/bin/alias"));
    EXPECT_FALSE(fs::exists(source));
    umount2(volume.c_str(), MNT_DETACH);
}

} // namespace

namespace {

// A directory of a project path or of the administration path replaced by a link to a place that
// holds the same names: erase, move and the whole-file rewrites refuse, nothing there changes.
TEST_F(ProjectBoundaries, ALinkPlantedAboveAProjectOrTheAdministrationIsNeverActedThrough) {
    // The host's project root is renamed away and replaced by a link to an outside directory that
    // holds a project of the same name. Path strings built for the project therefore still resolve
    // to a Planted.prj.
    create("Planted", "HOSTA", true);
    const std::string projects = m_installation->nativeProjectRoot("HOSTA");
    const std::string outside = m_installation->root() + "/outside";
    WriteFile(outside + "/prj/Planted.prj/plan.dwg", "victim");
    fs::rename(projects, m_installation->root() + "/real-prj");
    fs::create_directory_symlink(outside + "/prj", projects);

    uint32_t removed = 0;
    // Erase and move through the planted link must both fail. The outside file must stay
    // unchanged, nothing may appear on HOSTB, and the record must remain.
    EXPECT_NE(ltbprmC(kSlotAdministration, "Planted", removed), 0);
    EXPECT_NE(ldirreC(m_installation->projectRoot("HOSTA") + "\\Planted.prj",
                      m_installation->projectRoot("HOSTB") + "\\Planted.prj"),
              0);
    EXPECT_EQ(ReadFile(outside + "/prj/Planted.prj/plan.dwg"), "victim");
    EXPECT_FALSE(fs::exists(m_installation->nativeProjectRoot("HOSTB") + "/Planted.prj"));
    PRJ record;
    EXPECT_EQ(get_project_info("Planted", record), 0);

    const std::string admin = m_installation->nativeAdminDirectory();
    WriteFile(outside + "/Net/net.id", "victim");
    // The administration directory is swapped the same way. Saving the network id and setting the
    // container count must both fail, and the outside directory must still hold only its one
    // unchanged planted file.
    fs::rename(admin, m_installation->root() + "/real-Net");
    fs::create_directory_symlink(outside + "/Net", admin);
    EXPECT_NE(NetID_Save(0x1234), 0);
    EXPECT_NE(lzuSetCountOfUserContainers(2), 0);
    EXPECT_EQ(ReadFile(outside + "/Net/net.id"), "victim");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside + "/Net"), fs::directory_iterator()), 1);
}

// Files of the administration replaced by links to copies outside it, as anyone who may write the
// shared folder could plant them: nothing is read from them or written through them.
TEST_F(ProjectBoundaries, AdministrationFilesPlantedAsLinksAreNeitherReadNorWrittenThrough) {
    create("Inside");
    // Between lzende and lzinit, project.dat, data.cfg and user.cfg are moved outside and replaced
    // by links to the moved files.
    lzende();
    const std::string admin = m_installation->nativeAdminDirectory();
    const std::string outside = m_installation->root() + "/outside";
    fs::create_directories(outside);
    for (const char* name : {"project.dat", "data.cfg", "user.cfg"}) {
        fs::rename(admin + "/" + name, outside + "/" + name);
        fs::create_symlink(outside + "/" + name, admin + "/" + name);
    }
    const std::string before = ReadFile(outside + "/project.dat").value();
    lzinit();

    PRJ record;
    // With the links in place, look-up and creation must fail and project.dat's bytes must not
    // change. The host list must come back empty, and lzugnaC(1) must give an empty string.
    EXPECT_NE(get_project_info("Inside", record), 0);
    uint32_t number = 0;
    std::string directory;
    EXPECT_NE(ltbpcrC(kSlotAdministration, "Other", "HOSTA", {}, false, number, directory), 0);
    EXPECT_EQ(ReadFile(outside + "/project.dat"), before);
    std::vector<std::string> hosts;
    get_host_list(hosts);
    EXPECT_EQ(hosts, std::vector<std::string>{});
    EXPECT_EQ(lzugnaC(1), "");
}

} // namespace
