// Threads that a test leaves running. A name look-up is left to end on its own thread once its
// deadline has passed, so a test can end while one still runs; the leak checker stops every thread
// when the process exits and fails on one that is just ending. Tests let such threads end first.
#pragma once

#include <chrono>

namespace testsupport {

/// Threads of our own code beside the main thread: they carry the program's name, Qt names its own.
int OwnThreadsBesideMain();

/// Waits until at most `count` of them are left, for `limit` at most.
void WaitForOwnThreads(int count, std::chrono::milliseconds limit);

} // namespace testsupport
