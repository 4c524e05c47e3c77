// Timing one of our operations against a baseline tool in the same run, and printing the ratio.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace bench {

/// True when BENCH_SMOKE is set: the run only proves the benchmark works, on tiny sizes.
bool Smoke();

/// The best of `runs` timings (milliseconds) of our side and of the baseline, taking turns so that
/// neither side always meets a cold cache; `prepare` runs untimed before every single run.
std::pair<double, double> BestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& ours,
                                 const std::function<void()>& baseline);

/// One line: what, our time, the baseline's name and time, and ours divided by theirs.
void Report(const std::string& what, double ours, const std::string& baseline, double theirs);

/// Runs a shell command of the baseline; a failure is said on standard error.
void RunShell(const std::string& command);

} // namespace bench
