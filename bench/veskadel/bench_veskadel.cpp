// Measures Directory_SizeEx over a tree of 100,000 files against "du -s -B1024", and transportFiles of a
// 50 MB source directory into 100 user directories against a shell loop of "cp -a", each the best of
// three taking turns in the same run, and prints the ratios. BENCH_SMOKE=1 uses tiny sizes.
#include "bench/support/BenchCompare.h"
#include "veskadel/veskadel.h"

#include "platform/ProductPath.h"
#include "platform/ScriptedUserInterface.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void WriteBytes(const std::string& path, std::size_t size, unsigned seed) {
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed) & 0xFF);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

void DirectorySizeBench(const std::string& root, int files) {
    const std::string tree = root + "/tree";
    for (int i = 0; i < files; ++i) {
        // Index i goes to d(i/1000)/e(i/100%10), e.g. 12345 to d12/e3, so each leaf holds 100
        // consecutive files.
        const std::string dir = tree + "/d" + std::to_string(i / 1000) + "/e" + std::to_string(i / 100 % 10);
        // The directory is made only for the first file of each group of 100, which works because
        // i rises and the whole group shares one leaf.
        if (i % 100 == 0)
            std::filesystem::create_directories(dir);
        // Sizes run 0 to 4999 bytes, so some files are empty.
        WriteBytes(dir + "/f" + std::to_string(i), static_cast<std::size_t>(i % 5000), static_cast<unsigned>(i));
    }
    int ours = 0;
    // `ours` keeps the size from the last of our runs; nothing needs preparing here.
    const auto [mine, du] = bench::BestOf(3, [] {}, [&] { ours = Directory_SizeEx(tree.c_str(), tree.c_str()); },
                                        [&] { bench::RunShell("du -s -B1024 '" + tree + "' > /dev/null"); });
    std::printf("Directory_SizeEx: %d KB over %d files\n", ours, files);
    bench::Report("Directory_SizeEx", mine, "du -s -B1024", du);
}

void TransportBench(const std::string& root, std::size_t sourceBytes, int users) {
    const std::string unc = root + "/unc";
    const std::string source = root + "/source";
    const int sourceFiles = 50;
    for (int i = 0; i < sourceFiles; ++i) {
        const std::string dir = source + "/sub" + std::to_string(i % 5);
        std::filesystem::create_directories(dir);
        // The 50 files spread over five sub directories; a remainder of sourceBytes / 50 is
        // dropped.
        WriteBytes(dir + "/file" + std::to_string(i) + ".dat", sourceBytes / sourceFiles, static_cast<unsigned>(i));
    }
    std::filesystem::create_directories(unc + "/ADMIN/data/net");
    std::filesystem::create_directories(unc + "/BENCH/data/usr");
    std::ofstream userCfg(unc + "/ADMIN/data/net/user.cfg");
    std::string targets;
    for (int u = 0; u < users; ++u) {
        // Each user line gives the name, the host BENCH and the number; `targets` collects the
        // same directories, quoted, for the shell loop.
        userCfg << "user" << u << ":BENCH:" << u << "\n";
        targets += " '" + unc + "/BENCH/data/usr/user" + std::to_string(u) + "'";
    }
    userCfg.close();
    std::ofstream(unc + "/ADMIN/data/net/data.cfg") << "BENCH \\data\n";
    // Overwrites any value already set, so this run's tree is used.
    setenv("TARVELMOOR_UNC_ROOT", unc.c_str(), 1);

    // Message boxes are collected in `quiet.boxes` instead of being shown.
    platform::ScriptedUserInterface quiet;
    platform::ScopedUserInterface scope(quiet);
    const std::string productSource = platform::ToProductPath(source);
    // Runs before every timed run of both sides: empties the user directories and syncs, so
    // neither side pays for the other's writeback.
    const auto clear = [&] {
        std::filesystem::remove_all(unc + "/BENCH/data/usr");
        std::filesystem::create_directories(unc + "/BENCH/data/usr");
        bench::RunShell("sync");
    };
    const auto [mine, cp] = bench::BestOf(3, 
        clear,
        [&] { transportFiles(productSource.c_str(), "\\\\ADMIN\\data\\", nullptr, "Copying", "Failed:", "Retry?"); },
        [&] { bench::RunShell("for t in" + targets + "; do mkdir -p \"$t\" && cp -a '" + source + "'/. \"$t\"/; done"); });
    // Only the first collected box is printed.
    if (!quiet.boxes.empty())
        std::fprintf(stderr, "transportFiles reported failures: %s\n", quiet.boxes.front().text.c_str());
    std::printf("transportFiles: %zu bytes into %d user directories\n", sourceBytes, users);
    bench::Report("transportFiles", mine, "shell loop of cp -a", cp);
}

} // namespace

int main() {
    const bool smoke = bench::Smoke();
    const char* tmp = std::getenv("TMPDIR");
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-veskadel-XXXXXX";
    // mkdtemp replaces the XXXXXX in place.
    if (!mkdtemp(root.data()))
        return 1;
    DirectorySizeBench(root, smoke ? 1000 : 100000);
    // A smoke run copies 1 MiB into 3 users, a full run 50 MiB into 100.
    TransportBench(root, smoke ? (1u << 20) : (50u << 20), smoke ? 3 : 100);
    // Removes both trees, including the UNC root.
    std::filesystem::remove_all(root);
    return 0;
}
