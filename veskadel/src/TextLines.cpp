// Buffered line reading for the configuration readers.
#include "veskadel/src/TextLines.h"

#include <algorithm>

namespace veskadel {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

} // namespace

// A file that failed to open gets an empty buffer and no reads: isOpen() is false, and next()
// returns false at once because fill() refuses.
TextLines::TextLines(std::string_view productPath)
    : m_file(platform::File::open(productPath, platform::Access::Read, platform::ShareMode::ShareAll,
                                  platform::Disposition::OpenExisting)),
      m_buffer(m_file ? kBufferSize : 0) {}

bool TextLines::fill() {
    if (m_atEnd || !m_file)
        return false;
    // fill() is only called once every buffered byte has been used, so each read may overwrite the
    // whole buffer from its start.
    const int64_t got = m_file->read(m_buffer.data(), m_buffer.size());
    if (got <= 0) {
        // A failed read counts as the end. The flag sticks, so later calls to next() return false
        // without reading again.
        m_atEnd = true;
        return false;
    }
    m_begin = 0;
    m_end = static_cast<std::size_t>(got);
    return true;
}

bool TextLines::next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (m_begin == m_end && !fill())
            break;
        // Set as soon as any bytes are available, so a last line without "\n" is still returned.
        // An empty file gives false on the first call.
        any = true;
        const auto begin = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_begin);
        const auto end = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_end);
        const auto newline = std::find(begin, end, '\n');
        // A line longer than the buffer is collected over several fills.
        line.append(begin, newline);
        m_begin = static_cast<std::size_t>(newline - m_buffer.begin());
        if (newline != end) {
            ++m_begin;
            // The "\r" is checked on the whole collected line, so it is removed even when it came
            // at the end of one fill and its "\n" at the start of the next. For example, "a\r\nb"
            // gives "a", then "b", then false.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

} // namespace veskadel
