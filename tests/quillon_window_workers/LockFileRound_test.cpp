// Lock file rounds on their worker threads while another thread creates, holds and drops lock files:
// a held file is always seen (also beside a leftover in other letter case), an untouched directory is
// always free, whatever the cache remembers between rounds; directories found by their product path
// (the native guess is stale) are read too.
#include "quillon/window/LockFileCache.h"

#include "platform/FileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stop_token>
#include <thread>

namespace {

constexpr int kDirectories = 900; // enough for every worker thread of a round
constexpr int kRounds = 25;

std::string Entry(int i) {
    return "n" + std::to_string(1000000 + i) + ".prj";
}

bool Held(int i) {
    return i % 101 == 7;
}
// Some held directories are churned too: their leftovers come and go beside the held file.
bool Churned(int i) {
    return i % 13 == 2;
}

std::optional<platform::File> HoldLockFile(const std::string& directory) {
    return platform::File::open(directory + "/prjlock.inf", platform::Access::Write, platform::ShareMode::ShareNone,
                                platform::Disposition::CreateAlways);
}

} // namespace

TEST(LockFileRound, RoundsWhileLockFilesComeAndGo) {
    testsupport::TempDir root;
    const std::string share = root / "HOST/data/prj";
    std::filesystem::create_directories(share);
    testsupport::ScopedEnv uncRoot("TARVELMOOR_UNC_ROOT", root.path());
    std::vector<LockFileTarget> targets;
    std::vector<platform::File> held;
    for (int i = 0; i < kDirectories; ++i) {
        std::filesystem::create_directory(share + "/" + Entry(i));
        // Every fifth guess is stale (wrong letter case): the worker resolves the product path.
        const std::string native = share + "/" + (i % 5 ? Entry(i) : "N" + Entry(i).substr(1));
        targets.push_back({"\\\\HOST\\data\\prj\\" + Entry(i), native});
        if (Held(i)) {
            std::optional<platform::File> file = HoldLockFile(share + "/" + Entry(i));
            ASSERT_TRUE(file);
            held.push_back(std::move(*file));
        }
    }

    std::jthread churn([&](std::stop_token stop) {
        for (int pass = 0; !stop.stop_requested(); ++pass) {
            for (int i = 0; i < kDirectories; ++i) {
                if (!Churned(i))
                    continue;
                const std::string directory = share + "/" + Entry(i);
                if (pass % 2)
                    HoldLockFile(directory); // held for a moment only, then a leftover
                else
                    std::ofstream(directory + "/PRJLOCK.INF").put('x');
            }
        }
    });

    LockFileCache cache(std::chrono::milliseconds(1));
    for (int round = 0; round < kRounds; ++round) {
        LockFileRound lockFiles(cache, targets, round % 3 != 2);
        const std::vector<char>& answers = lockFiles.answers();
        ASSERT_EQ(answers.size(), targets.size());
        for (int i = 0; i < kDirectories; ++i) {
            if (Held(i)) {
                ASSERT_TRUE(answers[i]) << Entry(i) << " round " << round;
            } else if (!Churned(i)) {
                ASSERT_FALSE(answers[i]) << Entry(i) << " round " << round;
            }
        }
        EXPECT_TRUE(cache.inUse(targets[7]));
        EXPECT_FALSE(cache.inUse(targets[1]));
    }
}

TEST(LockFileCache, ALeftoverInOtherLetterCaseNeverHidesTheHeldFile) {
    testsupport::TempDir root;
    const std::string directory = root / Entry(1);
    std::filesystem::create_directory(directory);
    for (const char* leftover : {"PRJLOCK.INF", "PrjLock.inf", "prjlock.INF"})
        std::ofstream(directory + "/" + leftover).put('x');
    std::optional<platform::File> held = HoldLockFile(directory);
    ASSERT_TRUE(held);
    LockFileCache cache;
    EXPECT_TRUE(cache.inUse({directory, directory}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()), 1);
    held.reset();
    EXPECT_FALSE(cache.inUse({directory, directory}));
}
