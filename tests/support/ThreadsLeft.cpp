// Counting a test program's own threads through /proc.
#include "tests/support/ThreadsLeft.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace testsupport {

namespace {

std::string ThreadName(const std::filesystem::path& task) {
    std::string name;
    // The first line of the task's comm file; empty when it cannot be read.
    std::getline(std::ifstream(task / "comm"), name);
    return name;
}

} // namespace

int OwnThreadsBesideMain() {
    const std::string own = ThreadName("/proc/self");
    // Starts at -1 because the main thread carries the program's name too and is not counted; when
    // /proc/self/task cannot be listed, the result stays -1.
    int count = -1;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
        count += ThreadName(task.path()) == own ? 1 : 0;
    return count;
}

void WaitForOwnThreads(int count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Polls every 20 ms and returns at the deadline even when more threads remain.
    while (OwnThreadsBesideMain() > count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace testsupport
