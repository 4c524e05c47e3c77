// Whole lines of a text file on a product path, read through a buffer.
#pragma once

#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskadel {

/// The lines of a text file in order, without their "\n" or "\r\n" ends; lines of any length.
class TextLines {
public:
    explicit TextLines(std::string_view productPath);

    bool isOpen() const { return m_file.has_value(); }
    /// The next line; false at the end of the file or when reading fails.
    bool next(std::string& line);

private:
    bool fill();

    std::optional<platform::File> m_file;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
};

} // namespace veskadel
