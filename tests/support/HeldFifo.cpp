// The held FIFO.
#include "tests/support/HeldFifo.h"

#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

HeldFifo::HeldFifo(const std::string& nativePath) {
    if (mkfifo(nativePath.c_str(), 0666) != 0)
        throw std::runtime_error("mkfifo " + nativePath);
    // Opened for reading and writing, so that the open does not wait for a reader.
    m_writer = open(nativePath.c_str(), O_RDWR | O_CLOEXEC);
    if (m_writer < 0)
        throw std::runtime_error("open " + nativePath);
}

HeldFifo::~HeldFifo() {
    release();
}

void HeldFifo::release() {
    if (m_writer >= 0)
        close(m_writer);
    m_writer = -1;
}

bool HeldFifo::endsWithin(std::chrono::milliseconds limit, const std::function<void()>& call) {
    auto done = std::async(std::launch::async, call);
    const bool ended = done.wait_for(limit) == std::future_status::ready;
    release();
    done.get();
    return ended;
}

} // namespace testsupport
