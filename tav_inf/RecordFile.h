// The record file container: the block-structured files that hold the CAD program's objects, and
// the layer that opens, reads, writes and closes them.
//
// On-disk format (every multi-byte value little-endian, whatever the host's order):
//
//   offset 0   1 byte   magic "R" (0x52)
//          1   1 byte   byte-order mark: 0x00, or 0x80 for a file whose reals are stored big-endian
//          2   16 bits  format version 0, 1 or 2
//          4   16 bits  block size in bytes
//          6   16 bits  status table size in bytes (at most 258)
//          8   16 bits  chain table size in bytes (N = size / 2 block slots)
//         10   1 byte   series-name size (0: no names)
//         11   1 byte   real size of the file, 4 or 8
//   then N block slots of the block size (slot 0 is never used; block b starts at 12 + b * block size),
//   then the tables, one after another: status table, chain table, name table.
//
//   version  block size                            chain entries  end mark
//   0        multiple of 8 in 8..32760, not 16384  4096           0xDFF7
//   1        16384                                 4096           0x8000
//   2        32760                                 8192           0x8000
//
//   Status table: one 16-bit entry per series 0..128, the series' first block (0: empty), stored up
//   to the highest non-empty series. Chain table: one 16-bit entry per block, stored up to the
//   highest used block: 0 free, a positive value the next block, -n the last block holding n bytes
//   (1 <= n <= block size); the end mark appears only in memory, for a last block still held in the
//   write buffer. Name table: one entry of the name size per stored status entry, when byte 10 is
//   non-zero.
//
// A file marked 0x80 keeps its header and tables little-endian like every other file; only the
// reals inside its blocks are in the other byte order. Opening it for update turns every real of
// every block (of the file's real size) around in place, after a copy to name + ".bak".
#pragma once

#include <string>
#include <string_view>

namespace tavinf {

/// Codes of the layer; C_OPEN reports them without the sign in its error argument.
enum RecordError : int {
    kRecordSystemError = -1, ///< a system call failed, or no memory
    kRecordUnknownUnit = -3,
    kRecordBadSeries = -4, ///< series outside 0..128
    kRecordReadOnly = -5,  ///< write to a read-only unit, or a read-only open that needs a rewrite
    kRecordNoRoom = -6,    ///< no free blocks; first block of a series out of range
    kRecordBufferTooSmall = -11,
    kRecordNotFound = -12, ///< missing file opened read only
    kRecordTooManyUnits = -14,
    kRecordAlreadyOpen = -15,
    kRecordBadArgument = -16, ///< bad argument or inconsistent header
    kRecordNotARecordFile = -17,
    kRecordRealSizeMismatch = -18,
    kRecordFlushFailed = -19,
    kRecordDamagedChain = -100, ///< also sets the last error to 13
    kRecordNoSystemError = -200,
};

inline constexpr int kMaxSeries = 128;
inline constexpr int kMaxUnits = 81;
inline constexpr int kMaxBlockSize = 32760;
/// A file that is longer than its content by more than this is cut on close.
inline constexpr long kShrinkSlack = 51200;

/// Opens a record file as a unit. Slot -1: the name is a full path; 0: the working directory;
/// 1: the directory set with SetPathSlot. Mode 1 updates (creating a missing file), 2 reads only.
/// Backup 2 copies the file to name + ".bak" before an update. Real-size rule 0..3 decides how the
/// caller's real size meets the file's. Returns the unit number, or -1 with the positive code in `error`.
int C_OPEN(const int& slot, const int& nameLength, const char* name, const int& mode, const int& backup,
           const int& bufferCount, const int& blockSize, const int& realSize, const int& nameSize, const int& reserved,
           const int& realSizeRule, int& error);

/// Length of a series in reals, or -3 / -4 / -6 / -100.
int C_SERLEN(const int& unit, const int& series);

/// Reads the whole series into `buffer`, which holds `wanted` reals of the caller's size; returns the
/// number of reals read, or an error code (-11 when the series does not fit; nothing is read then).
int C_READ(const int& unit, const int& series, void* buffer, const int& wanted);

/// Writes `count` reals to a series: a first write replaces the series, further writes append to it
/// until a read, a close or a write to another series. Returns the series' length in reals.
int C_WRITE(const int& unit, const int& series, const void* data, const int& count);

/// Closes a unit, writing its tables; disposition 1 deletes the file. 0 or an error code.
int C_CLOSE(const int& unit, const int& disposition);

/// Sets the directory of path slot 1 (fewer than 160 characters, with a trailing separator).
/// False when it is too long.
bool SetPathSlot(int slot, std::string_view directory);

/// The directory of a path slot, empty when the slot holds none.
std::string PathSlotDirectory(int slot);

} // namespace tavinf
