// A FIFO planted where a file is expected, with a writer that holds it open without writing: a reader
// that opens it and reads waits until the FIFO is released.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

class HeldFifo {
public:
    /// Creates the FIFO at the native path and opens its writing end.
    explicit HeldFifo(const std::string& nativePath);
    ~HeldFifo();
    HeldFifo(const HeldFifo&) = delete;
    HeldFifo& operator=(const HeldFifo&) = delete;

    /// Closes the writing end: a reader waiting on the FIFO sees its end.
    void release();

    /// Runs `call` on another thread and tells whether it ended within `limit`. The FIFO is released
    /// afterwards either way, so that a call stuck on it comes back before this returns.
    bool endsWithin(std::chrono::milliseconds limit, const std::function<void()>& call);

private:
    int m_writer = -1;
};

} // namespace testsupport
