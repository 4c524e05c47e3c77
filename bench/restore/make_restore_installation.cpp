// Generates an installation whose project.dat is lost: `projects` project directories spread over
// `hosts` data hosts, every one with its project information (the installation's identity, so none
// counts as foreign), half of them named by number, half by name. The installation is copied to
// <directory> ("unc", "registry", "work").
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetIdentity.h"
#include "TavCor_FileAccess20/ProjectRecord.h"
#include "tests/support/InstallationBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_restore_installation <directory> <projects> <hosts>\n");
        return 2;
    }
    // Made absolute before the builder runs, so the later copies do not depend on the working
    // directory.
    fs::path target = fs::absolute(argv[1]);
    long projects = std::atol(argv[2]);
    int hosts = std::atoi(argv[3]);
    // At most nine hosts keeps every host name at one digit, from HOST01 to HOST09.
    if (projects < 1 || projects > 1000000 || hosts < 1 || hosts > 9) {
        std::fprintf(stderr, "make_restore_installation: 1 to 1000000 projects on 1 to 9 hosts\n");
        return 2;
    }
    testsupport::InstallationBuilder installation("ADMIN", "WS01");
    for (int h = 1; h <= hosts; ++h)
        installation.addHost("HOST0" + std::to_string(h));
    installation.addUser("anna", "ADMIN", 1, true).loginAs("anna");
    // The identity saved here is also the one written into each project's information below.
    if (lzinit() != 0 || NetID_Save(0x5EED1234) != 0) {
        std::fprintf(stderr, "make_restore_installation: the store cannot be opened\n");
        return 1;
    }
    // One record is reused for every project; only the name, host, number and status change on
    // each pass.
    PRJ record;
    record.owner = 1;
    record.created = 1200000000;
    record.members.assign(4, 0);
    // Marks member 1, the same number as the owner.
    record.setMember(1, true);
    char name[32];
    for (long i = 1; i <= projects; ++i) {
        std::snprintf(name, sizeof name, "Project %07ld", i);
        // Hosts are assigned round-robin: with 3 hosts, project 1 goes to HOST01, project 3 to
        // HOST03 and project 4 to HOST01 again.
        std::string host = "HOST0" + std::to_string((i - 1) % hosts + 1);
        bool byName = i % 2 == 0;
        record.name = PadProjectName(name);
        record.host = host;
        record.number = static_cast<uint32_t>(i);
        record.setStatus(byName ? kFlagByName : 0);
        char entry[32];
        std::snprintf(entry, sizeof entry, "n%07ld.prj", i);
        // The directory is named in product form for the store and created on disk under its
        // native path; project 2, for example, becomes "Project 0000002.prj" and project 3 becomes
        // "n0000003.prj".
        std::string directory = installation.projectRoot(host) + "\\" + (byName ? std::string(name) + ".prj" : entry);
        fs::create_directories(installation.nativeProjectRoot(host) + "/" +
                               (byName ? std::string(name) + ".prj" : entry));
        // The directory is opened in the slot first, and then the project information is written
        // into it.
        if (lfinipC(kSlotProjectDir2, directory) != 0 ||
            NetID_WritePrjInfo(kSlotProjectDir2, record, 0x5EED1234) != 0) {
            std::fprintf(stderr, "make_restore_installation: writing %s failed\n", directory.c_str());
            return 1;
        }
    }
    // The store is closed before its files are copied.
    lzende();
    // Any earlier content at the target is removed, so the copies below start from an empty
    // directory.
    fs::remove_all(target);
    fs::create_directories(target / "work");
    fs::copy(installation.uncRoot(), target / "unc", fs::copy_options::recursive);
    fs::copy(installation.root() + "/registry", target / "registry", fs::copy_options::recursive);
    return 0;
}
