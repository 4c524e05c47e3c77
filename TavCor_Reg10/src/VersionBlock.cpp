// Checking a version block and answering the version query's sub-block paths from it.
#include "TavCor_Reg10/VersionBlock.h"

#include "platform/Encoding.h"

namespace tavcor {

namespace {

// The first four bytes of a block must equal this text, and the next four hold the block's size.
constexpr std::string_view kMagic = "TVVR";
constexpr size_t kHeaderSize = 8;
constexpr size_t kTableKeySize = 8;

/// A bounds-checked little-endian reader over the block's bytes.
class Cursor {
public:
    Cursor(std::string_view bytes, size_t offset) : m_bytes(bytes), m_offset(offset) {}

    // No underflow is possible, because the offset only grows after a fits() check, so it never
    // passes the end of the bytes.
    bool fits(size_t count) const { return count <= m_bytes.size() - m_offset; }
    size_t offset() const { return m_offset; }
    bool atEnd() const { return m_offset == m_bytes.size(); }

    // Reads two bytes, low byte first: 0x34 0x12 gives 0x1234.
    std::optional<uint32_t> u16() {
        if (!fits(2))
            return std::nullopt;
        uint32_t value = byteAt(0) | byteAt(1) << 8;
        m_offset += 2;
        return value;
    }

    /// Skips `count` bytes and gives where they start.
    std::optional<size_t> skip(size_t count) {
        if (!fits(count))
            return std::nullopt;
        size_t start = m_offset;
        m_offset += count;
        return start;
    }

private:
    uint32_t byteAt(size_t index) const { return static_cast<unsigned char>(m_bytes[m_offset + index]); }

    std::string_view m_bytes;
    size_t m_offset;
};

// This does not check bounds, so the caller must make sure that four bytes exist at `offset`;
// parse() checks for at least kHeaderSize bytes before it reads the size at offset 4.
uint32_t ReadU32(std::string_view bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

} // namespace

std::optional<VersionBlock> VersionBlock::parse(std::string_view bytes) {
    if (bytes.size() < kHeaderSize || bytes.substr(0, 4) != kMagic)
        return std::nullopt;
    uint32_t blockSize = ReadU32(bytes, 4);
    // Only the first bytes of a longer block are read, as the original read no more: what lies
    // wholly inside them counts, the rest is missing.
    const bool cut = blockSize > kVersionInfoLimit && bytes.size() >= kVersionInfoLimit;
    if (cut)
        blockSize = kVersionInfoLimit;
    if (blockSize < kHeaderSize || blockSize > bytes.size())
        return std::nullopt;

    VersionBlock block;
    // The block keeps its own copy of the bytes, and every Range is an offset and length into that
    // copy. The ranges therefore stay valid when the block is moved out.
    block.m_bytes.assign(bytes.substr(0, blockSize));
    Cursor cursor(block.m_bytes, kHeaderSize);
    // Running out of bytes breaks a whole block, but only ends a cut one.
    auto ending = [&]() -> std::optional<VersionBlock> {
        if (!cut)
            return std::nullopt;
        return std::move(block);
    };

    // The fixed part is required even in a cut block, so a block too short for it is rejected in
    // every case.
    auto fixedStart = cursor.skip(kFixedInfoSize);
    if (!fixedStart)
        return std::nullopt;
    block.m_fixedInfo = {*fixedStart, kFixedInfoSize};

    auto translationCount = cursor.u16();
    if (!translationCount)
        return ending();
    // Each translation takes four bytes. A count of zero leaves an empty range, which query()
    // reports as nothing.
    auto translationStart = cursor.skip(4 * size_t{*translationCount});
    if (!translationStart)
        return ending();
    block.m_translations = {*translationStart, 4 * size_t{*translationCount}};

    auto tableCount = cursor.u16();
    if (!tableCount)
        return ending();
    for (uint32_t t = 0; t < *tableCount; ++t) {
        auto keyStart = cursor.skip(kTableKeySize);
        auto stringCount = keyStart ? cursor.u16() : std::nullopt;
        if (!stringCount)
            return ending();
        // A table is recorded only after its key and string count have been read. In a cut block,
        // a string entry that is read only in part is dropped.
        block.m_tables.push_back({{*keyStart, kTableKeySize}, {}});
        for (uint32_t s = 0; s < *stringCount; ++s) {
            StringEntry entry;
            for (Range* range : {&entry.name, &entry.value}) {
                auto length = cursor.u16();
                auto start = length ? cursor.skip(*length) : std::nullopt;
                if (!start)
                    return ending();
                *range = {*start, *length};
            }
            block.m_tables.back().strings.push_back(entry);
        }
    }
    // Bytes left over after the last table reject the block, whether it was cut or not.
    if (!cursor.atEnd())
        return std::nullopt;
    return block;
}

std::optional<std::string_view> VersionBlock::query(std::string_view subBlock) const {
    // A lone backslash asks for the fixed part.
    if (subBlock == "\\")
        return view(m_fixedInfo);
    if (platform::EqualsNoCase(subBlock, "\\VarFileInfo\\Translation")) {
        if (m_translations.size == 0)
            return std::nullopt;
        return view(m_translations);
    }
    constexpr std::string_view kStringPrefix = "\\StringFileInfo\\";
    // The path must be longer than the prefix. The rest is split at its first backslash:
    // "\StringFileInfo\K\N" looks up table K and string N, and any later backslashes stay in the
    // name.
    if (subBlock.size() <= kStringPrefix.size() ||
        !platform::EqualsNoCase(subBlock.substr(0, kStringPrefix.size()), kStringPrefix))
        return std::nullopt;
    std::string_view rest = subBlock.substr(kStringPrefix.size());
    size_t separator = rest.find('\\');
    if (separator == std::string_view::npos)
        return std::nullopt;
    return queryString(rest.substr(0, separator), rest.substr(separator + 1));
}

std::optional<std::string_view> VersionBlock::queryString(std::string_view key, std::string_view name) const {
    // The search ends at the first table whose key matches. Later tables with the same key are
    // never searched, even when the name is missing from the first one.
    for (const StringTable& table : m_tables) {
        if (!platform::EqualsNoCase(view(table.key), key))
            continue;
        for (const StringEntry& entry : table.strings) {
            if (platform::EqualsNoCase(view(entry.name), name))
                return view(entry.value);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tavcor
