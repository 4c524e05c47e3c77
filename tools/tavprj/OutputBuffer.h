// The buffer behind tavprj's writers: large writes to a descriptor, the first failure kept. A list of
// 100,000 rows is a few million small pieces, so a piece costs a bounds check and a copy.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

/// Copies a piece to `at`, which has room for it; where it ends.
[[gnu::always_inline]] inline char* CopyPiece(char* at, std::string_view text) {
    const size_t size = text.size();
    if (size >= 8 && size <= 16) {
        // Most pieces of a row are this short: two words that overlap, without a call.
        uint64_t first, last;
        std::memcpy(&first, text.data(), sizeof first);
        std::memcpy(&last, text.data() + size - 8, sizeof last);
        std::memcpy(at, &first, sizeof first);
        std::memcpy(at + size - 8, &last, sizeof last);
    } else {
        std::memcpy(at, text.data(), size);
    }
    return at + size;
}

class OutputBuffer {
public:
    explicit OutputBuffer(int fd) : m_fd(fd), m_buffer(kFlushSize) {}

    [[gnu::always_inline]] void append(std::string_view text) {
        CopyPiece(room(text.size()), text);
        m_used += text.size();
    }
    void append(char c) {
        *room(1) = c;
        ++m_used;
    }
    /// At least `size` writable bytes behind the buffered ones; commit() keeps those written.
    char* room(size_t size) {
        if (size > m_buffer.size() - m_used)
            makeRoom(size);
        return m_buffer.data() + m_used;
    }
    void commit(const char* end) { m_used = static_cast<size_t>(end - m_buffer.data()); }

    bool ok() const { return m_error == 0; }
    /// Writes what is buffered. False once any write failed (errno tells why).
    bool flush();

private:
    static constexpr size_t kFlushSize = 256 << 10; ///< few writes, and few pages to fault in
    /// Writes what is buffered and grows the buffer for a piece larger than it.
    void makeRoom(size_t size);

    int m_fd;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    int m_error = 0;
};
