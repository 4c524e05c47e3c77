// Block-wise line reading.
#include "LineStream.h"

#include <algorithm>

namespace {
constexpr size_t kBlockSize = 1 << 20;
}

// Drops the consumed bytes before m_start and appends up to one block read at m_offset. A read
// error sets m_failed and counts as the end, so next still returns what is buffered.
bool LineStream::fill() {
    if (m_end)
        return false;
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
    m_start = 0;
    size_t old = m_buffer.size();
    m_buffer.resize(old + kBlockSize);
    int64_t got = m_file.readAt(m_buffer.data() + old, kBlockSize, m_offset);
    if (got < 0) {
        m_failed = true;
        got = 0;
    }
    m_buffer.resize(old + static_cast<size_t>(got));
    m_offset += static_cast<uint64_t>(got);
    if (got == 0)
        m_end = true;
    return got > 0;
}

// Returns the unread bytes up to the next LF; when none is buffered it reads another block and
// resumes the search where it stopped.
bool LineStream::next(std::string& line, bool& terminated) {
    size_t searched = m_start;
    for (;;) {
        auto begin = m_buffer.begin() + static_cast<std::ptrdiff_t>(searched);
        auto newline = std::find(begin, m_buffer.end(), '\n');
        if (newline != m_buffer.end()) {
            line.assign(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start), newline);
            m_start = static_cast<size_t>(newline - m_buffer.begin()) + 1;
            terminated = true;
            return true;
        }
        // fill moves the unread bytes to the front, so the searched part ends at size - m_start;
        // e.g. size 100 and m_start 40 resume at 60.
        searched = m_buffer.size() - m_start;
        if (!fill()) {
            if (m_start >= m_buffer.size())
                return false;
            // A last line without LF is returned once with terminated false.
            line.assign(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start), m_buffer.end());
            m_start = m_buffer.size();
            terminated = false;
            return true;
        }
    }
}
