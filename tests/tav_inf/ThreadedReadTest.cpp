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
    std::vector<std::string> paths;
    for (int t = 0; t < kThreads; ++t) {
        DrawingFacts facts;
        facts.name = "Drawing of thread " + std::to_string(t);
        paths.push_back(dir / ("thread" + std::to_string(t) + ".ndw"));
        testsupport::WriteFile(paths.back(), ObjectFile(DrawingSeries(147, facts)));
    }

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
