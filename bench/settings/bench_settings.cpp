// Reads of a large hive through the settings store, timed against `grep -c` over the same file in the
// same run. Repeated reads must cost a hash look-up each, not a parse: the whole series of reads
// should take about as long as one grep. BENCH_SMOKE=1 runs a tiny size.
#include "platform/HiveFormat.h"
#include "platform/Settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Key(int index) {
    return "SOFTWARE\\Tarvelmoor\\Bench\\Key" + std::to_string(index / 50);
}

std::string Name(int index) {
    return "Value" + std::to_string(index);
}

} // namespace

int main() {
    const bool smoke = std::getenv("BENCH_SMOKE") != nullptr;
    const int values = smoke ? 100 : 5000;
    const int reads = smoke ? 200 : 10000;

    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-settings-XXXXXX";
    if (!mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string hive = dir + "/machine.reg";

    platform::HiveData data;
    for (int i = 0; i < values; ++i) {
        data.setValue(
            Key(i), Name(i),
            platform::HiveValue::Text("\\\\SERVER" + std::to_string(i % 17) + "\\share\\path " + std::to_string(i)));
    }
    std::ofstream(hive, std::ios::binary) << *platform::WriteHive(data);
    // A hive written a moment ago is re-read until its time is older than the clock's granularity.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const std::string grep = "grep -c '^\"Value' " + hive + " >/dev/null";
    auto start = Clock::now();
    const int grepStatus = std::system(grep.c_str());
    const double grepMs = MillisecondsSince(start);

    platform::SettingsStore store(hive, dir + "/user.reg");
    start = Clock::now();
    bool ok = store.getString(platform::Hive::Machine, Key(0), Name(0)).has_value();
    const double firstMs = MillisecondsSince(start);

    start = Clock::now();
    for (int r = 0; r < reads && ok; ++r) {
        const int i = static_cast<int>((static_cast<long long>(r) * 7919) % values);
        ok = store.getString(platform::Hive::Machine, Key(i), Name(i)).has_value();
    }
    const double readsMs = MillisecondsSince(start);

    std::remove(hive.c_str());
    rmdir(dir.c_str());
    if (!ok || grepStatus != 0) {
        std::fprintf(stderr, "bench_settings: a read failed (%s) or grep did not run\n", store.lastProblem().c_str());
        return 1;
    }
    std::printf("settings store, hive of %d values (%s)\n", values, smoke ? "smoke run" : "full run");
    std::printf("  first read (parse):       %9.3f ms\n", firstMs);
    std::printf("  %d reads:             %9.3f ms  (%.3f us per read)\n", reads, readsMs, readsMs * 1000 / reads);
    std::printf("  baseline grep -c (1 run): %9.3f ms\n", grepMs);
    std::printf("  ratio reads / grep:       %9.2f\n", readsMs / grepMs);
    return 0;
}
