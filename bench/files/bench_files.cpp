// Copies a large file with CopyFile and with cp, searches a large directory for "*.PRJ" with FileSearch
// and with find -iname, and opens a file with its sharing marks and with a plain open(2), each the
// best of three, taking turns in the same run, and prints the ratios. BENCH_SMOKE=1 uses tiny sizes.
#include "bench/support/BenchCompare.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main() {
    const bool smoke = bench::Smoke();
    const std::size_t fileBytes = smoke ? (1u << 20) : (256u << 20);
    const int entries = smoke ? 200 : 20000;
    const int opens = smoke ? 200 : 20000;

    const char* tmp = std::getenv("TMPDIR");
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-files-XXXXXX";
    if (!mkdtemp(root.data()))
        return 1;
    const std::string product = platform::ToProductPath(root);

    // a large file of varied bytes
    {
        std::vector<char> block(1u << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 2654435761u >> 13);
        FILE* out = std::fopen((root + "/source.bin").c_str(), "wb");
        for (std::size_t written = 0; written < fileBytes; written += block.size())
            std::fwrite(block.data(), 1, std::min(block.size(), fileBytes - written), out);
        std::fclose(out);
    }
    const auto [copyOurs, copyCp] =
        bench::BestOf(3, nullptr, [&] { platform::CopyFile(product + "\\SOURCE.BIN", product + "\\copy-ours.bin", false); },
                    [&] { bench::RunShell("cp " + root + "/source.bin " + root + "/copy-cp.bin"); });

    // a directory with many entries, half of them projects
    const std::string projects = root + "/prj";
    mkdir(projects.c_str(), 0777);
    for (int i = 0; i < entries; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i % 2 ? "/n%07d.prj" : "/other%07d.txt", i);
        close(open((projects + name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    int found = 0;
    const auto [searchOurs, searchFind] = bench::BestOf(3, nullptr, 
        [&] {
            found = 0;
            platform::FileInfo entry;
            auto search = platform::FileSearch::first(product + "\\PRJ\\*.PRJ", entry);
            if (search)
                do
                    ++found;
                while (search->next(entry));
        },
        [&] { bench::RunShell("find " + projects + " -maxdepth 1 -iname '*.PRJ' -printf '%s %T@\\n' >/dev/null"); });

    const std::string target = product + "\\source.bin";
    const std::string nativeTarget = root + "/source.bin";
    const auto [openOurs, openPlain] = bench::BestOf(3, nullptr, 
        [&] {
            for (int i = 0; i < opens; ++i)
                platform::File::open(target, platform::Access::Read, platform::ShareMode::ShareRead,
                                     platform::Disposition::OpenExisting);
        },
        [&] {
            for (int i = 0; i < opens; ++i)
                close(open(nativeTarget.c_str(), O_RDONLY | O_CLOEXEC));
        });

    std::printf("file %zu MiB, directory %d entries (%d found), %d opens\n", fileBytes >> 20, entries, found, opens);
    bench::Report("CopyFile", copyOurs, "cp", copyCp);
    bench::Report("FileSearch *.PRJ (stat each)", searchOurs, "find -iname (process)", searchFind);
    bench::Report("File::open with sharing marks", openOurs, "open(2) + close(2)", openPlain);

    bench::RunShell("rm -rf " + root);
    return 0;
}
