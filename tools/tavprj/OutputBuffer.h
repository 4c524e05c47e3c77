// The buffer behind tavprj's writers: large writes to a descriptor, the first failure kept.
#pragma once

#include <string>
#include <string_view>

class OutputBuffer {
public:
    explicit OutputBuffer(int fd) : m_fd(fd) { m_text.reserve(kFlushSize + 4096); }

    void append(std::string_view text) {
        m_text.append(text);
        if (m_text.size() >= kFlushSize)
            flush();
    }
    void append(char c) { m_text.push_back(c); }
    /// Writes what is buffered. False once any write failed (errno tells why).
    bool flush();

private:
    static constexpr size_t kFlushSize = 1 << 20;
    int m_fd;
    std::string m_text;
    int m_error = 0;
};
