// Timing against a baseline in the same run.
#include "bench/support/BenchCompare.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

// Only checks that BENCH_SMOKE exists, so even an empty value counts as a smoke run.
bool Smoke() {
    return std::getenv("BENCH_SMOKE") != nullptr;
}

std::pair<double, double> BestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& ours,
                                 const std::function<void()>& baseline) {
    using Clock = std::chrono::steady_clock;
    // Starts far above any real timing so the first run always replaces it; with `runs` at zero
    // both 1e300 values are returned.
    double best[2] = {1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        // Side 0 is ours and side 1 the baseline, alternating inside every run, each preceded by
        // its own `prepare`.
        for (int side = 0; side < 2; ++side) {
            if (prepare)
                prepare();
            const auto start = Clock::now();
            (side == 0 ? ours : baseline)();
            best[side] = std::min(best[side], std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    return {best[0], best[1]};
}

void Report(const std::string& what, double ours, const std::string& baseline, double theirs) {
    // A ratio below 1 means ours was faster.
    std::printf("%-40s %10.2f ms   %-28s %10.2f ms   ratio %.2f\n", what.c_str(), ours, baseline.c_str(), theirs,
                ours / theirs);
}

void RunShell(const std::string& command) {
    // A failing baseline is only reported; its time still counts.
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "baseline failed: %s\n", command.c_str());
}

} // namespace bench
