// ELF section look-up by name, for 32- and 64-bit little-endian images, checked against the image
// size before anything is allocated or read.
#include "TavCor_Reg10/src/ElfSection.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavcor {

namespace {

// A section name table bigger than this is not one a program of ours carries.
constexpr uint64_t kNameTableLimit = 1 << 20;

/// What the look-up needs of a section header, from either class.
struct SectionHeader {
    uint32_t name = 0;
    uint32_t type = 0;
    // Offset and size are 64-bit so that both 32- and 64-bit section headers decode into this one
    // form.
    uint64_t offset = 0;
    uint64_t size = 0;
};

// Never computes offset + size, so a huge offset cannot wrap: offset 10 and size 5 in a total of
// 12 gives 5 <= 2, false.
bool RangeInside(uint64_t offset, uint64_t size, uint64_t total) {
    return offset <= total && size <= total - offset;
}

/// The facts of the file header that locate the section headers.
struct Layout {
    bool is64 = false;
    uint64_t headersOffset = 0;
    uint32_t headerCount = 0;
    uint32_t headerSize = 0;
    uint32_t nameTableIndex = 0;
};

// Only little-endian images pass; the class byte picks the header struct, and any other class is
// rejected.
std::optional<Layout> ReadLayout(const ElfImage& image) {
    unsigned char ident[EI_NIDENT];
    if (image.size < sizeof(ident) || !image.readAt(0, ident, sizeof(ident)))
        return std::nullopt;
    if (std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_DATA] != ELFDATA2LSB)
        return std::nullopt;
    Layout layout;
    if (ident[EI_CLASS] == ELFCLASS64) {
        Elf64_Ehdr header;
        if (image.size < sizeof(header) || !image.readAt(0, &header, sizeof(header)))
            return std::nullopt;
        layout = {true, header.e_shoff, header.e_shnum, header.e_shentsize, header.e_shstrndx};
        // An entry smaller than the struct would make DecodeHeader copy bytes of the next entry or
        // past the table.
        if (layout.headerSize < sizeof(Elf64_Shdr))
            return std::nullopt;
    } else if (ident[EI_CLASS] == ELFCLASS32) {
        Elf32_Ehdr header;
        if (image.size < sizeof(header) || !image.readAt(0, &header, sizeof(header)))
            return std::nullopt;
        layout = {false, header.e_shoff, header.e_shnum, header.e_shentsize, header.e_shstrndx};
        if (layout.headerSize < sizeof(Elf32_Shdr))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Extended section numbering (count 0, index SHN_XINDEX) is left out: no program of ours needs it.
    if (layout.headerCount == 0 || layout.nameTableIndex >= layout.headerCount)
        return std::nullopt;
    // The product is taken in 64 bits; both factors come from 16-bit fields, so it cannot
    // overflow.
    if (!RangeInside(layout.headersOffset, uint64_t{layout.headerCount} * layout.headerSize, image.size))
        return std::nullopt;
    return layout;
}

SectionHeader DecodeHeader(const Layout& layout, const unsigned char* raw) {
    if (layout.is64) {
        Elf64_Shdr header;
        std::memcpy(&header, raw, sizeof(header));
        return {header.sh_name, header.sh_type, header.sh_offset, header.sh_size};
    }
    Elf32_Shdr header;
    std::memcpy(&header, raw, sizeof(header));
    return {header.sh_name, header.sh_type, header.sh_offset, header.sh_size};
}

bool HasContents(const SectionHeader& section, const ElfImage& image) {
    return section.type != SHT_NOBITS && RangeInside(section.offset, section.size, image.size);
}

} // namespace

// Reads the header table once, then the name table, then walks the headers in order and returns
// the first section whose name matches exactly.
std::optional<std::string> ReadElfSection(const ElfImage& image, std::string_view name, size_t maxBytes) {
    auto layout = ReadLayout(image);
    if (!layout)
        return std::nullopt;
    // ReadLayout already checked this size against the image, so the allocation never exceeds the
    // file.
    std::vector<unsigned char> headers(size_t{layout->headerCount} * layout->headerSize);
    if (!image.readAt(layout->headersOffset, headers.data(), headers.size()))
        return std::nullopt;
    auto headerAt = [&](uint32_t index) {
        return DecodeHeader(*layout, headers.data() + size_t{index} * layout->headerSize);
    };

    SectionHeader nameTable = headerAt(layout->nameTableIndex);
    // The name table must have contents in the file and stay within kNameTableLimit (1 MiB) before
    // its buffer is made.
    if (!HasContents(nameTable, image) || nameTable.size > kNameTableLimit)
        return std::nullopt;
    std::string names(nameTable.size, '\0');
    if (!image.readAt(nameTable.offset, names.data(), names.size()))
        return std::nullopt;

    for (uint32_t index = 0; index < layout->headerCount; ++index) {
        SectionHeader section = headerAt(index);
        // A name offset outside the table, or a name with no terminator inside it, is skipped
        // rather than ending the search.
        if (section.name >= names.size())
            continue;
        size_t end = names.find('\0', section.name);
        if (end == std::string::npos || std::string_view(names).substr(section.name, end - section.name) != name)
            continue;
        // The first match decides: when it has no contents, a later section of the same name is
        // not tried.
        if (!HasContents(section, image))
            return std::nullopt;
        // At most maxBytes bytes are read: a 9000-byte section with maxBytes 8000 gives 8000
        // bytes.
        std::string contents(std::min<uint64_t>(section.size, maxBytes), '\0');
        if (!image.readAt(section.offset, contents.data(), contents.size()))
            return std::nullopt;
        return contents;
    }
    return std::nullopt;
}

std::optional<std::string> ReadElfSectionOfFile(const std::string& nativePath, std::string_view name, size_t maxBytes) {
    int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat facts;
    std::optional<std::string> contents;
    // Only a regular file is examined; its size from fstat bounds every read, and the descriptor
    // is closed on each path once open succeeded.
    if (::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode)) {
        ElfImage image;
        image.size = static_cast<uint64_t>(facts.st_size);
        // The reader captures the descriptor, which is closed right after ReadElfSection returns,
        // so it serves only this call.
        image.readAt = [fd](uint64_t offset, void* buffer, size_t size) {
            size_t done = 0;
            while (done < size) {
                ssize_t got =
                    ::pread(fd, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
                // A read interrupted by a signal is retried; a zero-byte read means the file ended
                // early and fails the whole read.
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return false;
                done += static_cast<size_t>(got);
            }
            return true;
        };
        contents = ReadElfSection(image, name, maxBytes);
    }
    ::close(fd);
    return contents;
}

} // namespace tavcor
