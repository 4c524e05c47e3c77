// Copies a tree of 2,000 files from 1 KB to 50 MB (about 400 MB, three levels) with CopyTree and with
// cp -a, and sums a tree of 100,000 files with TreeSize and with du -sb; each the best of five,
// taking turns in the same run, and prints the ratios. BENCH_SMOKE=1 uses tiny trees.
#include "bench/support/BenchCompare.h"
#include "platform/ProductPath.h"
#include "quillon/checkout/TreeOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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
    const bool smoke = bench::Smoke();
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
        bench::BestOf(5, [&] { bench::RunShell("rm -rf " + root + "/ours " + root + "/cp && sync"); },
                   [&] { copied = CopyTree(nullptr, source, platform::ToProductPath(root + "/ours"), nullptr, true); },
                   [&] { bench::RunShell("cp -a " + root + "/src " + root + "/cp"); });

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
        bench::BestOf(5, [] {}, [&] { summed = TreeSize(platform::ToProductPath(root + "/many"), "*.*", true); },
                   [&] { bench::RunShell("du -sb " + root + "/many >/dev/null"); });

    std::printf("copy tree: %zu files, %zu MiB (copied %llu bytes); tree size: %d files (%llu bytes)\n", sizes.size(),
                totalBytes >> 20, static_cast<unsigned long long>(copied), sizeFiles,
                static_cast<unsigned long long>(summed));
    bench::Report("CopyTree", copyOurs, "cp -a", copyCp);
    bench::Report("TreeSize", sizeOurs, "du -sb", sizeDu);

    bench::RunShell("rm -rf " + root);
    return 0;
}
