// Reading one named section out of an ELF file: only the file header, the section headers, the
// section name table and the section itself are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavcor {

/// Random access to the bytes of an ELF image: its size, and a read of exactly `size` bytes at
/// `offset` (false when they cannot all be read).
struct ElfImage {
    uint64_t size = 0;
    std::function<bool(uint64_t offset, void* buffer, size_t size)> readAt;
};

/// The first `maxBytes` bytes (at most) of the first section called `name`. Nothing when the image
/// is not a little-endian ELF file, is malformed, or has no such section with contents.
std::optional<std::string> ReadElfSection(const ElfImage& image, std::string_view name, size_t maxBytes);

/// The same for a file given by its native path.
std::optional<std::string> ReadElfSectionOfFile(const std::string& nativePath, std::string_view name, size_t maxBytes);

} // namespace tavcor
