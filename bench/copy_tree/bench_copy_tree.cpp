// Copies a tree of 2,000 files from 1 KB to 50 MB (about 400 MB, three levels) with CopyTree and with
// cp -a, and sums a tree of 100,000 files with TreeSize and with du -sb; each the best of five,
// taking turns in the same run, and prints the ratios. BENCH_SMOKE=1 uses tiny trees.
#include "platform/ProductPath.h"
#include "quillon/checkout/TreeOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// The best of five runs of each, taking turns so that neither side always meets a cold cache;
/// `prepare` runs untimed before every run.
std::pair<double, double> BestOfFive(const std::function<void()>& prepare, const std::function<void()>& ours,
                                     const std::function<void()>& baseline) {
    double best[2] = {1e300, 1e300};
    for (int i = 0; i < 5; ++i) {
        for (int side = 0; side < 2; ++side) {
            prepare();
            const auto start = Clock::now();
            (side == 0 ? ours : baseline)();
            best[side] = std::min(best[side], std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    return {best[0], best[1]};
}

void Report(const char* what, double ours, const char* baseline, double theirs) {
    std::printf("%-26s %9.2f ms   %-10s %9.2f ms   ratio %.2f\n", what, ours, baseline, theirs, ours / theirs);
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
}

void WriteFile(const std::string& path, size_t size, unsigned seed) {
    static std::vector<char> block = [] {
        std::vector<char> bytes(1u << 20);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 2654435761u >> 13);
        return bytes;
    }();
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    for (size_t written = 0; written < size;) {
        size_t chunk = std::min(block.size() - seed % 4096, size - written);
        written += static_cast<size_t>(write(fd, block.data() + seed % 4096, chunk));
    }
    close(fd);
}

// File sizes of the copy tree: a few large files, some middle ones, many small ones.
std::vector<size_t> CopyTreeSizes(bool smoke) {
    std::vector<size_t> sizes;
    if (smoke) {
        for (int i = 0; i < 20; ++i)
            sizes.push_back(1024u << (i % 7));
        return sizes;
    }
    sizes.insert(sizes.end(), 5, 50u << 20);
    sizes.insert(sizes.end(), 40, 2u << 20);
    sizes.insert(sizes.end(), 200, 256u << 10);
    for (int i = 0; i < 1755; ++i)
        sizes.push_back(1024 + static_cast<size_t>(i * 37 % 18000));
    return sizes;
}

// Spreads files over two directory levels below `root` (three levels with the files).
std::string Spread(const std::string& root, size_t index, size_t count) {
    const size_t perLevel = std::max<size_t>(2, static_cast<size_t>(std::cbrt(static_cast<double>(count))));
    std::string directory =
        root + "/a" + std::to_string(index % perLevel) + "/b" + std::to_string(index / perLevel % perLevel);
    std::filesystem::create_directories(directory);
    return directory + "/f" + std::to_string(index);
}

} // namespace

int main() {
    const bool smoke = std::getenv("BENCH_SMOKE") != nullptr;
    const char* tmp = std::getenv("TMPDIR");
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-copy-tree-XXXXXX";
    if (!mkdtemp(root.data()))
        return 1;

    const std::vector<size_t> sizes = CopyTreeSizes(smoke);
    size_t totalBytes = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        WriteFile(Spread(root + "/src", i, sizes.size()), sizes[i], static_cast<unsigned>(i));
        totalBytes += sizes[i];
    }
    const std::string source = platform::ToProductPath(root + "/src");
    uint64_t copied = 0;
    const auto [copyOurs, copyCp] =
        BestOfFive([&] { Run("rm -rf " + root + "/ours " + root + "/cp && sync"); },
                   [&] { copied = CopyTree(nullptr, source, platform::ToProductPath(root + "/ours"), nullptr, true); },
                   [&] { Run("cp -a " + root + "/src " + root + "/cp"); });

    const int sizeFiles = smoke ? 1000 : 100000;
    const int perDirectory = 1000;
    for (int d = 0; d * perDirectory < sizeFiles; ++d) {
        std::string directory = root + "/many/d" + std::to_string(d);
        std::filesystem::create_directories(directory);
        for (int i = 0; i < perDirectory && d * perDirectory + i < sizeFiles; ++i)
            WriteFile(directory + "/f" + std::to_string(i), static_cast<size_t>(i % 100), 0);
    }
    uint64_t summed = 0;
    const auto [sizeOurs, sizeDu] =
        BestOfFive([] {}, [&] { summed = TreeSize(platform::ToProductPath(root + "/many"), "*.*", true); },
                   [&] { Run("du -sb " + root + "/many >/dev/null"); });

    std::printf("copy tree: %zu files, %zu MiB (copied %llu bytes); tree size: %d files (%llu bytes)\n", sizes.size(),
                totalBytes >> 20, static_cast<unsigned long long>(copied), sizeFiles,
                static_cast<unsigned long long>(summed));
    Report("CopyTree", copyOurs, "cp -a", copyCp);
    Report("TreeSize", sizeOurs, "du -sb", sizeDu);

    Run("rm -rf " + root);
    return 0;
}
