// Builds a small, realistic installation for the demo tour and copies it to the directory named on
// the command line: an administration server ADMIN and the data hosts WS01 (the demo's own computer)
// and HOSTB below the UNC root "unc", each share with "prj" and "usr"; the network administration
// directory with project.dat (projects named by name and by number, one link, one checked-out project),
// data.cfg, user.cfg, net.id and the attribute database; the office standard "STD" beside it; and the
// settings hives in "registry".
#include "TavCor_Reg10/TavReg.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetIdentity.h"
#include "TavCor_FileAccess20/ProjectAttributes.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "quillon/checkout/CheckoutFiles.h"
#include "tests/support/InstallationBuilder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DemoProject {
    const char* name;
    const char* host;
    bool byName;
    std::vector<unsigned> members;
    const char* client;
};

const std::vector<DemoProject> kProjects = {
    {"Harbour Tower", "WS01", true, {2, 3, 4, 5, 6, 7}, "Port Authority"},
    {"Riverside School", "WS01", true, {2, 3}, "City Council"},
    {"Bridge A7", "HOSTB", false, {4}, "Highway Agency"},
    {"Library Extension", "HOSTB", true, {2, 5}, "University"},
    {"Museum Roof", "ADMIN", false, {3}, "Museum Trust"},
    {"Clinic North", "WS01", false, {}, "Health Board"},
    {"Clinic South", "WS01", false, {}, "Health Board"},
    {"Tram Depot", "HOSTB", false, {6, 7}, "Transit"},
    {"Sports Hall", "ADMIN", true, {2}, "City Council"},
    {"Fire Station 3", "HOSTB", false, {}, "City Council"},
    {"Office Park Lot 1", "WS01", false, {5}, "Developer"},
    {"Office Park Lot 2", "WS01", false, {5}, "Developer"},
    {"Office Park Lot 3", "HOSTB", false, {5}, "Developer"},
    {"Water Works", "ADMIN", false, {4, 6}, "Utilities"},
    {"Footbridge Mill", "HOSTB", true, {}, "Parks"},
    {"Market Hall", "WS01", true, {2, 3, 4}, "City Council"},
    {"Airport Gate C", "HOSTB", false, {7}, "Airport"},
    {"Parking Garage", "ADMIN", false, {}, "Developer"},
    {"Student Housing", "WS01", false, {3, 5}, "University"},
    {"Concert Hall", "HOSTB", true, {2, 4, 6}, "Arts Trust"},
    {"Town Hall Refit", "ADMIN", true, {2}, "City Council"},
    {"Rail Underpass", "HOSTB", false, {4}, "Railways"},
    {"Hospital Wing B", "WS01", false, {3, 6}, "Health Board"},
    {"Kindergarten East", "WS01", true, {}, "City Council"},
    {"Data Centre", "HOSTB", false, {7}, "Utilities"},
    {"Ferry Terminal", "ADMIN", false, {2, 7}, "Port Authority"},
    {"Old Brewery", "HOSTB", true, {5}, "Developer"},
    {"Lighthouse", "WS01", false, {}, "Port Authority"},
};

void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "make_demo_installation: %s failed\n", what.c_str());
        std::exit(1);
    }
}

std::vector<uint32_t> Members(const std::vector<unsigned>& users) {
    std::vector<uint32_t> words(1, 0);
    for (unsigned user : users)
        words[0] |= 1u << (user - 1);
    return words;
}

void Fill(const std::string& directory, const std::string& name, size_t kib) {
    testsupport::WriteFile(directory + "/model/" + name + ".dat", std::string(kib * 1024, 'm'));
    testsupport::WriteFile(directory + "/plans/ground floor.plt", "plot\n");
}

// The office standard that a host check-out offers to carry along: own files with formwork and office
// symbols, the maker's symbols, macros, textures and two directories of the common standard.
void WriteOfficeStandard(const std::string& directory) {
    const std::pair<const char*, size_t> files[] = {
        {"office.cfg", 180},
        {"zsg_walls.zsg", 240},
        {"zsb_slabs.zsb", 160},
        {"zsy_doors.sym", 300},
        {"ztx_notes.ztx", 90},
        {"Sym/windows.sym", 1200},
        {"Sym/stairs/spiral.sym", 600},
        {"objekt/roof.mac", 420},
        {"design/brick.tex", 2600},
        {"Assistent/wizard.dat", 150},
        {"Prod/catalogue/steel.dat", 700},
        {"res/icons.res", 80},
    };
    for (const auto& [name, kib] : files)
        testsupport::WriteFile(directory + "/" + name, std::string(kib * 1024, 's'));
    testsupport::WriteFile(directory + "/version.txt", "Tarvelmoor office standard 2.3\n");
}

std::string Native(testsupport::InstallationBuilder& installation, const std::string& productPath) {
    std::string native = productPath.substr(1); // "\\HOST\..." -> "\HOST\..."
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return installation.uncRoot() + native;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_installation <directory>\n");
        return 2;
    }
    fs::path target = fs::absolute(argv[1]);
    testsupport::InstallationBuilder installation("ADMIN", "WS01");
    installation.addHost("WS01").addHost("HOSTB");
    const char* users[] = {"anna", "bert", "carla", "dieter", "eva", "franz", "greta"};
    const char* homes[] = {"ADMIN", "WS01", "HOSTB", "WS01", "HOSTB", "ADMIN", "WS01"};
    for (unsigned i = 0; i < 7; ++i)
        installation.addUser(users[i], homes[i], i + 1, i == 0);
    installation.loginAs("anna").emptyAdministration();
    Check(NSYST_TavRegPutNumber("HKCU", "Settings\\PingIsAllowed", 1) &&
              NSYST_TavRegPutNumber("HKCU", "Settings\\RefreshIsAllowed", 1) &&
              NSYST_TavRegPutNumber("HKLM", "Settings\\InstalledLanguageLCID", 1033),
          "settings");

    WriteOfficeStandard(installation.uncRoot() + "/ADMIN/data/STD");
    Check(lzinit(0) == 0, "lzinit");
    Check(NetID_Save(NetID_Make()) == 0, "net.id");
    TC_ProjectAttributes attributes(kSlotAdministration);
    Check(attributes.ensurePreDefinedAttributes() >= 0, "attribute database");

    size_t size = 40;
    for (const DemoProject& project : kProjects) {
        uint32_t number = 0;
        std::string directory;
        Check(ltbpcrC(kSlotAdministration, project.name, project.host, Members(project.members), project.byName, number,
                      directory) == 0,
              std::string("creating ") + project.name);
        Fill(Native(installation, directory), "main", size);
        size = size * 7 % 900 + 20;
        attributes.setAttribute(number, "Client", project.client);
    }

    // A link: the project's entry is a file naming a directory in the archive of HOSTB.
    uint32_t number = 0;
    std::string entry;
    Check(ltbpcrC(kSlotAdministration, "Archive Bridge 2008", "HOSTB", Members({2}), true, number, entry) == 0,
          "creating the link project");
    std::string archive = "\\\\HOSTB\\data\\archive\\Bridge 2008";
    Check(ldirrmc(entry) == 0, "replacing the link's directory");
    Fill(Native(installation, archive), "bridge", 120);
    testsupport::WriteFile(Native(installation, entry), archive + "\n");
    Check(put_project_status("Archive Bridge 2008", kFlagByName | kFlagLink) == 0, "marking the link");

    // A project checked out on its own by bert on WS01: locked, with its check-out file.
    PRJ locked;
    Check(get_project_info("Tram Depot", locked) == 0 &&
              put_project_status("Tram Depot", locked.status() | kFlagLocked) == 0,
          "locking Tram Depot");
    char stem[32];
    std::snprintf(stem, sizeof stem, "n%07u", locked.number);
    ProjectCheckoutRecord checkout;
    checkout.filePath = std::string("\\\\ADMIN\\data\\Net\\") + stem + ".out";
    checkout.projectName = "Tram Depot";
    checkout.projectPath = std::string("\\\\HOSTB\\data\\prj\\") + stem + ".prj";
    checkout.date = "Monday, 3.11.2008   14:20:00";
    checkout.account = "bert";
    checkout.computer = "WS01";
    checkout.comment = "site visit";
    installation.writeAdminFile(std::string(stem) + ".out", FormatProjectCheckoutFile(checkout));
    lzende();

    fs::remove_all(target);
    fs::create_directories(target / "work");
    fs::copy(installation.uncRoot(), target / "unc", fs::copy_options::recursive);
    fs::copy(installation.root() + "/registry", target / "registry", fs::copy_options::recursive);
    std::printf("Demo installation in %s: %zu projects, one link, one checked out\n", target.c_str(),
                kProjects.size() + 1);
    return 0;
}
