// Reads a file line by line in large blocks, so files of any size are streamed.
#pragma once

#include "platform/FileSystem.h"

#include <string>
#include <vector>

class LineStream {
public:
    explicit LineStream(platform::File& file, uint64_t offset = 0) : m_file(file), m_offset(offset) {}

    /// The next line without its line feed (a carriage return before it stays). False at the end or
    /// on a read failure (`failed()` tells which). `terminated` is false for a last line without LF.
    bool next(std::string& line, bool& terminated);
    bool failed() const { return m_failed; }

private:
    bool fill();

    platform::File& m_file;
    uint64_t m_offset;
    std::vector<char> m_buffer;
    size_t m_start = 0;
    bool m_end = false;
    bool m_failed = false;
};
