// Grants the users' group full access over a directory tree with AddAccessRights and with
// setfacl -R, and saves an application directory with Backup_Prepare and with cp, each the best of
// three, taking turns in the same run, and prints the ratios. BENCH_SMOKE=1 uses tiny sizes.
#include "bench/support/BenchCompare.h"
#include "veskadel/veskadel.h"

#include "tests/support/TestEnvironment.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main() {
    const bool smoke = bench::Smoke();
    const int directories = smoke ? 5 : 100;
    const int filesPerDirectory = smoke ? 10 : 100;
    const int backupFiles = smoke ? 20 : 2000;

    testsupport::TempDir dir;
    testsupport::ScopedEnv env("TARVELMOOR_REGISTRY", dir / "registry");
    env.set("VESKADELLOG", std::nullopt);

    const std::string tree = dir / "tree";
    for (int d = 0; d < directories; ++d) {
        const std::string sub = tree + "/d" + std::to_string(d);
        std::filesystem::create_directories(sub);
        for (int f = 0; f < filesPerDirectory; ++f)
            testsupport::WriteFile(sub + "/f" + std::to_string(f), "x");
    }
    const auto [grant, setfacl] = bench::BestOf(3, nullptr, [&] { AddAccessRights(tree.c_str()); },
                                              [&] {
                                                  bench::RunShell("setfacl -R -m g:users:rwx " + tree +
                                                      " && setfacl -R -d -m "
                                                      "g:users:rwx " +
                                                      tree + " 2>/dev/null");
                                              });
    bench::Report(("AddAccessRights " + std::to_string(directories * filesPerDirectory) + " files").c_str(), grant,
           "setfacl -R (access, default)", setfacl);

    const std::string app = dir / "app";
    std::filesystem::create_directories(app);
    const std::string content(smoke ? 1024 : 64 * 1024, 'b');
    for (int f = 0; f < backupFiles; ++f)
        testsupport::WriteFile(app + "/file" + std::to_string(f) + ".dll", content);
    const std::string roots[2] = {dir / "ours", dir / "cp"};
    int copies = 0;
    const auto [prepare, cp] = bench::BestOf(3, nullptr, 
        [&] {
            std::filesystem::create_directories(roots[0]);
            // The console copy prints a line per file; the benchmark's own lines stay on the terminal.
            std::fflush(stdout);
            const int saved = dup(STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            Backup_Prepare(app.c_str(), "Bench", roots[0].c_str());
            std::fflush(stdout);
            dup2(saved, STDOUT_FILENO);
            close(null);
            close(saved);
        },
        [&] {
            const std::string target = roots[1] + "/backup-" + std::to_string(copies++);
            bench::RunShell("mkdir -p " + target + " && cp -p " + app + "/* " + target);
        });
    bench::Report(("Backup_Prepare " + std::to_string(backupFiles) + " files").c_str(), prepare, "cp -p", cp);
    return 0;
}
