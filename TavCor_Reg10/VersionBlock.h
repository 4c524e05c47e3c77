// The version block of a program: what a Windows version resource holds, in a small binary layout
// that the build places into the ELF section ".tarvelmoor_version" (cmake/VersionResource.cmake).
//
// All numbers are little-endian; texts are cp1252 bytes without a terminator.
//
//   offset  size  field
//   0       4     magic "TVVR"
//   4       4     block size in bytes, this header included (only the first 8000 bytes are read)
//   8       24    fixed version information, the answer to "\":
//                   +0  signature 0xFEEF04BD
//                   +4  structure version 0x00010000
//                   +8  file version, high word (major << 16 | minor)
//                   +12 file version, low word (build << 16 | revision)
//                   +16 product version, high word
//                   +20 product version, low word
//   32      2     translation count T
//   34      4*T   translations, each language (2) then code page (2); the answer to
//                 "\VarFileInfo\Translation" (read as 32-bit words: language low, code page high)
//   ..      2     string table count S, then S string tables:
//                   8   key: eight ASCII characters "%04X%04X" of language and code page ("040904E4")
//                   2   string count N, then N strings:
//                         2 name length, name bytes, 2 value length, value bytes
//                 "\StringFileInfo\<key>\<name>" answers with the value bytes.
//
// The block must end exactly where its size says. A block that breaks any of these rules is not a
// version block: the program then counts as one without a version resource. Of a block longer than
// 8000 bytes the first 8000 are read: the fixed information and whatever lies wholly inside count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavcor {

/// The ELF section that holds a program's version block.
inline constexpr const char* kVersionSectionName = ".tarvelmoor_version";
/// No more than this many bytes of version information are read.
inline constexpr size_t kVersionInfoLimit = 8000;
/// Signature of the fixed version information.
inline constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
/// Size of the fixed version information in the block.
inline constexpr size_t kFixedInfoSize = 24;

/// A checked version block with the look-ups of the original's version query.
class VersionBlock {
public:
    /// Checks the whole layout; nothing when the bytes are not a well-formed block. Given the first
    /// kVersionInfoLimit bytes of a longer block, it keeps the entries that lie wholly inside them.
    static std::optional<VersionBlock> parse(std::string_view bytes);

    /// The value of a sub-block path: "\" (the fixed information), "\VarFileInfo\Translation"
    /// (nothing when there are no translations) or "\StringFileInfo\<key>\<name>". Paths, keys and
    /// names compare without regard to case; the first of several equal entries counts.
    std::optional<std::string_view> query(std::string_view subBlock) const;

private:
    struct Range {
        size_t offset = 0;
        size_t size = 0;
    };
    struct StringEntry {
        Range name;
        Range value;
    };
    struct StringTable {
        Range key;
        std::vector<StringEntry> strings;
    };

    std::string_view view(Range range) const { return std::string_view(m_bytes).substr(range.offset, range.size); }
    std::optional<std::string_view> queryString(std::string_view key, std::string_view name) const;

    std::string m_bytes;
    Range m_fixedInfo;
    Range m_translations;
    std::vector<StringTable> m_tables;
};

} // namespace tavcor
