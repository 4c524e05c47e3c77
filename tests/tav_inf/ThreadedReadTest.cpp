// COR_GetObjectInfo from several threads at once, each on its own file: units of one thread must never
// be mistaken for another's, however quickly the descriptor numbers come round again.
#include "ObjectFixtures.h"
#include "RecordTestSupport.h"

#include "tav_inf/tav_inf.h"

#include "platform/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using namespace tavinftest;

namespace {

constexpr int kThreads = 4;
constexpr int kCallsPerThread = 3000;

int ReadName(const std::string& path, std::string& name) {
    int kind, release, n1, n2;
    time_t t1, t2, t3;
    double reals[2];
    char text[71], second[49], third[11], fourth[33], stamp[13];
    const int result = COR_GetObjectInfo(path.c_str(), &kind, &release, &t1, &t2, &t3, &n1, &n2, reals, text, second,
                                         third, fourth, stamp);
    name.assign(text, strnlen(text, sizeof text));
    return result;
}

TEST(ThreadedRead, FourThreadsReadingFourFilesEachSeeTheirOwnHeaderEveryTime) {
    testsupport::TempDir dir;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scopedUi{ui};
    // Four kinds of header, so that every way of reading one runs at the same time as the others.
    std::vector<std::string> paths;
    auto write = [&](const std::string& name, const std::string& header) {
        paths.push_back(dir / name);
        testsupport::WriteFile(paths.back(), ObjectFile(header));
    };
    DrawingFacts current;
    current.name = "Drawing of thread 0";
    write("thread0.ndw", DrawingSeries(147, current));
    DrawingFacts oldest;
    oldest.name = "Drawing of thread 1";
    oldest.release = 17.5;
    write("thread1.nas", DrawingSeries(36, oldest));
    std::string plan(61 * 8, '\0');
    PutText(plan, 0, "Drawing of thread 2");
    PutReal(plan, 280, 20.1);
    write("pb000002.000", plan);
    write("thread3.npl", LegacySeries(12.0, 990315, 0, "Drawing of thread 3"));

    std::atomic<int> good{0};
    std::atomic<int> firstBadResult{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string expected = "Drawing of thread " + std::to_string(t);
            for (int call = 0; call < kCallsPerThread; ++call) {
                std::string name;
                const int result = ReadName(paths[size_t(t)], name);
                if (result == 0 && name.starts_with(expected))
                    ++good;
                else if (firstBadResult == 0)
                    firstBadResult = result != 0 ? result : 1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(firstBadResult, 0);
    EXPECT_EQ(good, kThreads * kCallsPerThread);
    std::printf("threaded COR_GetObjectInfo calls without a finding: %d\n", good.load());
    // No unit stays behind: a file name still held by one would answer -15.
    for (const std::string& path : paths) {
        int error = 0;
        const int unit = Open(path, {}, error);
        EXPECT_GE(unit, 0) << path << " " << error;
        EXPECT_EQ(tavinf::C_CLOSE(unit, 0), 0);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
