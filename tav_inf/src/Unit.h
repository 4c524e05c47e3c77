// The in-memory state of one open record file (a unit) and the facts of the format versions.
#pragma once

#include "platform/FileSystem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavinf {

/// What a format version allows.
struct FormatVersion {
    uint16_t chainEntries;
    uint16_t endMark;
};

/// The version's facts; versions 0, 1 and 2 only.
const FormatVersion& VersionFacts(int version);
/// The version a new file gets from its block size.
int VersionForBlockSize(int blockSize);
/// Whether a block size belongs to a version (16384 only in 1, 32760 in 2, multiples of 8 in 0).
bool BlockSizeFitsVersion(int version, int blockSize);

inline constexpr int kHeaderSize = 12;
inline constexpr int kStatusEntries = 129;

/// The 12-byte file header, decoded.
struct RecordHeader {
    uint8_t magic = 'R';
    uint8_t byteOrderMark = 0;
    uint16_t version = 0;
    uint16_t blockSize = 0;
    uint16_t statusTableSize = 0;
    uint16_t chainTableSize = 0;
    uint8_t nameSize = 0;
    uint8_t realSize = 8;

    void decode(const uint8_t* bytes);
    void encode(uint8_t* bytes) const;
};

enum UnitMode : int {
    kModeUpdate = 1,
    kModeReadOnly = 2,
    kModeOpenMask = 15,
    kModeMixed = 16,
    kModeChanged = 32, ///< tables changed, or the file needs conversion
    kModeKeepBackup = 64,
};

/// The last block of one series, held in memory until it is flushed.
struct WriteBuffer {
    int series = -1;          ///< -1: empty
    uint16_t block = 0;       ///< the block it belongs to; its chain entry holds the end mark
    uint32_t fill = 0;        ///< 1..block size while the buffer holds a series
    uint64_t seriesBytes = 0; ///< length of the buffered series in bytes
    std::vector<uint8_t> data;
};

/// One open record file; its number is its file handle.
struct Unit {
    platform::File file;
    int number = -1; ///< the file handle, kept after the file is closed
    std::string fullName;
    int mode = 0;
    int callerRealSize = 8;
    RecordHeader header;
    uint16_t endMark = 0;
    std::array<uint16_t, kStatusEntries> status{};
    std::vector<uint16_t> chain; ///< all entries of the version
    uint32_t freeBlocks = 0;     ///< free entries among blocks 1..entries-1
    uint16_t searchPosition = 0; ///< the block allocated last
    int nameSize = 0;            ///< size of the names held in `names` (0: none held)
    std::vector<char> names;     ///< 129 entries of nameSize
    WriteBuffer buffer;

    int openMode() const { return mode & kModeOpenMask; }
    bool mixed() const { return mode & kModeMixed; }
    uint32_t blockSize() const { return header.blockSize; }
    /// Byte offset of a block slot.
    uint64_t blockOffset(uint32_t block) const { return kHeaderSize + uint64_t(block) * header.blockSize; }
    /// Sets up empty tables of the header's version.
    void resetTables();
    /// Counts the free entries again after the chain table was loaded.
    void countFreeBlocks();
};

} // namespace tavinf
