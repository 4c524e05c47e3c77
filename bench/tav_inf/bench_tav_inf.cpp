// Two measurements, each against a baseline in the same run:
//  1. one series of 256 MB written and read back at block size 32760 with C_WRITE / C_READ
//     (closing forces the data to disk), against dd copying that file (conv=fsync) and reading it;
//  2. COR_GetObjectInfo over 10,000 drawing files of about 40 KB, against cat of the same files.
// BENCH_SMOKE=1 runs tiny sizes. Prints the throughput ratios (higher is better for this library).
#include "tav_inf/RecordFile.h"
#include "tav_inf/tav_inf.h"

#include "tests/support/RecordFileBuilder.h"
#include "tests/support/TestEnvironment.h"

#include "platform/ScriptedUserInterface.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double TimeShell(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "baseline failed: %s\n", command.c_str());
    return Seconds(start);
}

struct Timing {
    double write = 1e30;
    double read = 1e30;
};

/// One write (closing forces the data to disk) and one read of the whole series; false on a failure.
bool TimeSeries(const std::string& path, std::vector<double>& data, Timing& best) {
    const int slot = -1, length = int(path.size()), update = 1, readOnly = 2, backup = 0, buffers = 1,
              blockSize = 32760, realSize = 8, names = 0, reserved = 0, rule = 1, series = 0, count = int(data.size());
    int error = 0;
    auto start = Clock::now();
    int unit = tavinf::C_OPEN(slot, length, path.data(), update, backup, buffers, blockSize, realSize, names, reserved,
                              rule, error);
    if (unit < 0 || tavinf::C_WRITE(unit, series, data.data(), count) != count || tavinf::C_CLOSE(unit, 0) != 0)
        return false;
    best.write = std::min(best.write, Seconds(start));

    const double last = data.back();
    std::fill(data.begin(), data.end(), 0.0);
    start = Clock::now();
    unit = tavinf::C_OPEN(slot, length, path.data(), readOnly, backup, buffers, blockSize, realSize, names, reserved,
                          rule, error);
    if (unit < 0 || tavinf::C_READ(unit, series, data.data(), count) != count || tavinf::C_CLOSE(unit, 0) != 0)
        return false;
    best.read = std::min(best.read, Seconds(start));
    return data.back() == last;
}

bool SeriesWriteRead(const std::string& directory, size_t bytes) {
    std::vector<double> data(bytes / 8);
    std::iota(data.begin(), data.end(), 0.0);
    const std::string path = directory + "/series.rec";
    const std::string ddFile = directory + "/dd.bin";
    // dd copies the record file itself, so that both write the same bytes (a disk may treat zeros
    // differently); its source comes from the page cache. Best of three rounds, taken in turns, so
    // that the writeback of one side does not weigh on the other.
    Timing ours, dd;
    for (int round = 0; round < 3; ++round) {
        std::remove(path.c_str());
        if (!TimeSeries(path, data, ours))
            return false;
        dd.write =
            std::min(dd.write, TimeShell("dd if=" + path + " of=" + ddFile + " bs=32760 conv=fsync status=none"));
        dd.read = std::min(dd.read, TimeShell("dd if=" + ddFile + " of=/dev/null bs=32760 status=none"));
        std::remove(ddFile.c_str());
    }
    std::remove(path.c_str());

    const double megabytes = double(bytes) / 1e6;
    std::printf("series write  %8.1f MB/s   dd %8.1f MB/s   ratio %.2f\n", megabytes / ours.write, megabytes / dd.write,
                dd.write / ours.write);
    std::printf("series read   %8.1f MB/s   dd %8.1f MB/s   ratio %.2f\n", megabytes / ours.read, megabytes / dd.read,
                dd.read / ours.read);
    std::printf("write+read    %8.3f s      dd %8.3f s      ratio %.2f (target >= 0.70)\n", ours.write + ours.read,
                dd.write + dd.read, (dd.write + dd.read) / (ours.write + ours.read));
    return true;
}

bool ObjectInfoOverFiles(const std::string& directory, int files) {
    testsupport::RecordFileSpec spec;
    spec.nameSize = 32;
    std::vector<double> header(147, 0.0);
    header[30] = 20.3;
    header[31] = 20090214;
    spec.series[0] = testsupport::Reals8(header);
    spec.series[1] = std::string(24000, 'x');
    const std::string bytes = testsupport::BuildRecordFile(spec);
    const std::string folder = directory + "/drawings";
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        paths.push_back(folder + "/d" + std::to_string(i) + ".ndw");
        testsupport::WriteFile(paths.back(), bytes);
    }
    const std::string cat = "find " + folder + " -name '*.ndw' -print0 | xargs -0 cat > /dev/null";
    TimeShell(cat); // both sides read from the page cache

    const auto start = Clock::now();
    for (const std::string& path : paths) {
        int kind, release, n1, n2;
        time_t t1, t2, t3;
        double reals[2];
        char name[71], second[49], third[11], fourth[33], stamp[13];
        if (COR_GetObjectInfo(path.c_str(), &kind, &release, &t1, &t2, &t3, &n1, &n2, reals, name, second, third,
                              fourth, stamp) != 0 ||
            release != 203)
            return false;
    }
    const double infoSeconds = Seconds(start);
    const double catSeconds = TimeShell(cat);
    std::printf("object info   %d files of %zu bytes: %.3f s   cat %.3f s   time ratio %.2f (target <= 1.00)\n", files,
                bytes.size(), infoSeconds, catSeconds, infoSeconds / catSeconds);
    return true;
}

} // namespace

int main() {
    const bool smoke = std::getenv("BENCH_SMOKE") != nullptr;
    platform::ScriptedUserInterface ui; // a failure must not stop the run with a box
    platform::ScopedUserInterface scoped(ui);
    testsupport::TempDir directory;
    const size_t seriesBytes = smoke ? 1000000 : 256000000;
    const int files = smoke ? 100 : 10000;
    bool ok = SeriesWriteRead(directory.path(), seriesBytes);
    ok = ObjectInfoOverFiles(directory.path(), files) && ok;
    if (!ok)
        std::fprintf(stderr, "bench_tav_inf: a measured operation failed\n");
    return ok ? 0 : 1;
}
