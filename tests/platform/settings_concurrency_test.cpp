// Writers of one hive at the same time, in several processes and in several threads: no value is
// ever lost.
#include "platform/Settings.h"

#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

// Each writer sets 200 distinct values; three writer processes give 600 values in one hive.
constexpr int kValuesPerWriter = 200;

/// A directory in memory where the machine has one: the test is about lost values, not about how
/// long a thousand fsyncs take on a busy disk.
class WritersDir {
public:
    std::string hive() const { return m_dir / "machine.reg"; }

private:
    // Uses /dev/shm when it is writable, and otherwise the current TMPDIR, if any.
    static std::optional<std::string> Directory() {
        if (access("/dev/shm", W_OK) == 0)
            return "/dev/shm";
        const char* tmp = std::getenv("TMPDIR");
        return tmp ? std::optional<std::string>(tmp) : std::nullopt;
    }

    // Declared before `m_dir`, so TMPDIR already points at the chosen directory when the temporary
    // directory is made.
    testsupport::ScopedEnv m_env{"TMPDIR", Directory()};
    testsupport::TempDir m_dir;
};

// The name and value are unique per writer and index: writer 2, index 5 writes "w2v5" = 2005. Even
// writers use key Writers\0 and odd writers Writers\1. Returns false at the first failed set.
bool WriteValues(SettingsStore& store, int writer) {
    const std::string key = "Writers\\" + std::to_string(writer % 2); // two writers share each key
    for (int i = 0; i < kValuesPerWriter; ++i) {
        const std::string name = "w" + std::to_string(writer) + "v" + std::to_string(i);
        if (!store.setNumber(Hive::Machine, key, name, static_cast<uint32_t>(writer * 1000 + i)))
            return false;
    }
    return true;
}

// Reads through a new store on the hive file, so each value must have reached the file and not
// only a writer's store. ASSERT stops at the first missing value and prints the store's last
// problem.
void ExpectAllValues(const std::string& hive, int writers) {
    SettingsStore store(hive, hive + ".user");
    for (int writer = 0; writer < writers; ++writer) {
        const std::string key = "Writers\\" + std::to_string(writer % 2);
        for (int i = 0; i < kValuesPerWriter; ++i) {
            const std::string name = "w" + std::to_string(writer) + "v" + std::to_string(i);
            ASSERT_EQ(store.getNumber(Hive::Machine, key, name), static_cast<uint32_t>(writer * 1000 + i))
                << name << ": " << store.lastProblem();
        }
    }
}

// Three processes, each with its own store; writers 0 and 2 share one key. A child whose set fails
// exits with 1.
TEST(SettingsConcurrency, ProcessesWritingOneHiveKeepEachOthersValues) {
    const WritersDir dir;
    const std::string hive = dir.hive();
    constexpr int kWriters = 3;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SettingsStore store(hive, hive + ".user");
            // _exit skips atexit handlers and stdio flushing, so the child does not repeat the
            // parent's buffered output or test teardown.
            _exit(WriteValues(store, writer) ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectAllValues(hive, kWriters);
}

// Two threads call setNumber on one store object at the same time, each on its own key; failed
// sets are counted atomically.
TEST(SettingsConcurrency, ThreadsSharingOneStoreKeepEachOthersValues) {
    const WritersDir dir;
    const std::string hive = dir.hive();
    constexpr int kWriters = 2;
    SettingsStore store(hive, hive + ".user");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int writer = 0; writer < kWriters; ++writer)
        threads.emplace_back([&, writer] {
            if (!WriteValues(store, writer))
                ++failures;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    ExpectAllValues(hive, kWriters);
}

} // namespace
} // namespace platform
