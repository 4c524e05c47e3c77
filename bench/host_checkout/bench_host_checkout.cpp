// A notebook host WS01 with 1,000 projects, a central administration directory of 20 MB and an
// office standard of 300 MB in 3,000 files: the copying part of the host check-out (the central
// files, the user's directory and the office standard) against cp -a of the same files, and the host
// scan of the check-in against `quillon -update WS01`, each the best of three in the same run.
// BENCH_SMOKE=1 uses a tiny installation.
#include "bench/support/BenchCompare.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "platform/ScriptedUserInterface.h"
#include "quillon/checkout/HostCheckout.h"
#include "quillon/checkout/OfficeStandardStep.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "tests/support/InstallationBuilder.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Holds one time per step number that the check-out code reports through the observer set below;
// the array has 16 slots, and the loop in main reads steps 1, 4, 11 and 12.
Clock::time_point g_stepTimes[16];

// Overwrites the slot for `step` each time it is reached, so after each run the slots hold that
// run's times.
void NoteStep(int step) {
    g_stepTimes[step] = Clock::now();
}

// Gives the time between two noted steps, for example (1, 4) for the copying part of the check-out
// and (11, 12) for the host scan of the check-in.
double Milliseconds(int from, int to) {
    return std::chrono::duration<double, std::milli>(g_stepTimes[to] - g_stepTimes[from]).count();
}

// Answers the check-out's comment step without a dialog: it always writes "benchmark" and returns
// true, so the check-out goes on.
class Comment : public CheckoutDialogStep {
public:
    bool run(void*, CheckoutMode, std::string_view, std::string& comment) override {
        comment = "benchmark";
        return true;
    }
};

// Takes every component of the office standard that exists, as the dialog does.
class EveryComponent : public OfficeStandardStep {
public:
    // Looks up each relative path under the parent of the standard directory and sets size to 1
    // where that directory exists; entries with an empty path or a missing directory keep their
    // size.
    bool choose(void*, std::string_view standardDirectory, std::string_view,
                std::vector<OfficeStandardEntry>& list) override {
        std::string_view netRoot = platform::ParentOf(standardDirectory);
        for (OfficeStandardEntry& entry : list)
            if (!entry.relativePath.empty() && platform::DirectoryExists(std::string(netRoot) + entry.relativePath))
                entry.size = 1;
        return true;
    }
};

// Creates the parent directories, then writes `size` bytes of 'q' in which every 97th byte is
// replaced by its index shifted right by 5, so the files are not uniform.
void WriteBytes(const std::string& path, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string bytes(size, 'q');
    for (size_t i = 0; i < size; i += 97)
        bytes[i] = static_cast<char>(i >> 5);
    testsupport::WriteFile(path, bytes);
}

// Finds the directory of the running program through /proc/self/exe, so the quillon program beside
// the benchmark can be started.
std::string ProgramDirectory() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

} // namespace

int main() {
    const bool smoke = bench::Smoke();
    const int projects = smoke ? 10 : 1000;
    const size_t netBytes = smoke ? (64u << 10) : (20u << 20);
    const int standardFiles = smoke ? 30 : 3000;
    const size_t standardFileBytes = smoke ? 4096 : 100u * 1024;

    // ADMIN is the administration host, and anna works on HOSTA with user number 1; WS01 is the
    // notebook that is checked out.
    testsupport::InstallationBuilder installation("ADMIN", "WS01");
    installation.addHost("WS01").addHost("HOSTA").addUser("anna", "HOSTA", 1).loginAs("anna").emptyAdministration();
    installation.machineSetting("InstallRoot", "DataPath", "\\\\WS01\\data");
    const std::string unc = installation.uncRoot();
    // Twenty library files that together make up netBytes go into the central administration
    // directory; the check-out copies them.
    for (int i = 0; i < 20; ++i)
        WriteBytes(installation.nativeAdminDirectory() + "/drawing" + std::to_string(i) + ".lib", netBytes / 20);
    // Fifty small files go into anna's user directory on HOSTA, which the check-out also copies.
    for (int i = 0; i < 50; ++i)
        WriteBytes(unc + "/HOSTA/data/usr/anna/cfg" + std::to_string(i) + ".ini", 2048);
    const char* components[] = {"Sym", "objekt", "design", "Assistent", "fact", "Kukat1", "tav_all", "Prod", "res"};
    // Files are dealt round-robin over the nine components; file 10, for example, goes to
    // "objekt".
    for (int i = 0; i < standardFiles; ++i)
        WriteBytes(unc + "/ADMIN/data/STD/" + components[i % 9] + "/f" + std::to_string(i) + ".dat", standardFileBytes);

    // The store must be open before projects are created; lzende closes it after the runs.
    if (lzinit() != 0)
        return 1;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scope(ui);
    std::vector<CheckoutEntry> selection;
    for (int i = 0; i < projects; ++i) {
        uint32_t number = 0;
        std::string directory, name = "Project " + std::to_string(i);
        // Odd projects go to HOSTA and even ones to WS01; only the WS01 ones are selected, so
        // 1,000 projects give 500 in the selection.
        if (ltbpcrC(kSlotAdministration, name, i % 2 ? "HOSTA" : "WS01", {}, false, number, directory) != 0)
            return 1;
        if (i % 2 == 0)
            selection.push_back({"WS01", name, directory});
    }
    Comment dialog;
    EveryComponent standard;
    CheckoutSteps steps{dialog, standard};
    // From here on, CheckOut and CheckIn report their step numbers to NoteStep.
    SetCheckoutStepObserver(NoteStep);

    const std::string work = installation.root() + "/baseline";
    const std::string update = ProgramDirectory() + "/quillon -update WS01 >/dev/null 2>&1";
    double copyBest = 1e300, cpBest = 1e300, scanBest = 1e300, updateBest = 1e300;
    for (int run = 0; run < 3; ++run) {
        // Removes the baseline copies and WS01's copies of the standard and of anna's directory,
        // so each check-out copies everything again.
        bench::RunShell("rm -rf " + work + " " + unc + "/WS01/data/STD " + unc + "/WS01/data/usr/anna && sync");
        if (CheckOut(nullptr, steps, kCheckoutHost, selection) != 1) {
            // The scripted interface records message boxes, and the last one explains why the
            // check-out failed.
            std::fprintf(stderr, "check-out failed: %s\n", ui.boxes.empty() ? "" : ui.boxes.back().text.c_str());
            return 1;
        }
        copyBest = std::min(copyBest, Milliseconds(1, 4));
        if (CheckIn(nullptr, kCheckoutHost, selection) != 1)
            return 1;
        scanBest = std::min(scanBest, Milliseconds(11, 12));

        auto start = Clock::now();
        // The baseline copies the same three sources with cp -a: the central directory, anna's
        // directory and the office standard.
        bench::RunShell("mkdir -p " + work + " && cp -a " + installation.nativeAdminDirectory() + " " + work +
                        "/Net && cp -a " + unc + "/HOSTA/data/usr/anna " + work + "/anna && cp -a " + unc +
                        "/ADMIN/data/STD " + work + "/STD");
        cpBest = std::min(cpBest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        // Times the stand-alone update of WS01, started from the installation root.
        bench::RunShell("cd " + installation.root() + " && " + update);
        updateBest = std::min(updateBest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    lzende();
    std::printf("host check-out of %zu projects (%d in the administration), Net %zu MiB, office standard %d files "
                "of %zu KiB\n",
                selection.size(), projects, netBytes >> 20, standardFiles, standardFileBytes >> 10);
    bench::Report("check-out copying", copyBest, "cp -a", cpBest);
    bench::Report("check-in host scan", scanBest, "quillon -update WS01", updateBest);
    return 0;
}
