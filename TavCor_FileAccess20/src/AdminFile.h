// project.dat, version 4: the header line "04n" + seven digits (the highest number handed out) and a
// line end, then one fixed-length line per record, so record i (1, 2, ...) starts at
// header + (i - 1) x line length and is rewritten in place. LF is written; a file whose first 11 bytes
// hold a CR keeps CRLF. The header's bytes are the null record's lock range, each record line its own.
#pragma once

#include "platform/FileSystem.h"
#include "quillon/extern/ProjectRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace store {

inline constexpr size_t kHeaderTextLength = 10; ///< "04n0000000"

/// The shape of a project.dat: line end and record length.
struct AdminGeometry {
    size_t eolLength = 1;
    size_t headerLength = kHeaderTextLength + 1;
    int containers = 1;
    size_t lineLength() const { return kRecordLineFixedLength + 8 * static_cast<size_t>(containers) + eolLength; }
};

/// Parses the header line "VVnDDDDDDD"; the version and the counter. Nothing when malformed.
std::optional<std::pair<int, uint32_t>> ParseHeader(std::string_view header);
/// The geometry of a version 4 file from its first bytes (header and first record line);
/// `defaultContainers` for a file without records. Nothing when the shape is not allowed.
std::optional<AdminGeometry> GeometryOf(std::string_view start, int defaultContainers);

/// One open project.dat with its record locks.
class AdminFile {
public:
    /// Opens an existing file (nothing, last error set, when missing or not version 4: error 13).
    static std::optional<AdminFile> open(const std::string& productPath);
    /// Creates a new file with an empty header; an existing file is left alone (error 183).
    static std::optional<AdminFile> create(const std::string& productPath);

    const AdminGeometry& geometry() const { return m_geometry; }
    const std::string& path() const { return m_path; }
    /// Number of record slots in the file now.
    int64_t slotCount() const;
    uint64_t offsetOf(int position) const;

    /// Reads record slot `position`: the record, or nothing for a free slot or malformed line
    /// (`free` tells which). False on an I/O failure or past the end.
    bool readSlot(int position, std::optional<PRJ>& record, bool* free = nullptr);
    /// Writes the record (or a free slot when nothing) at `position`, which may be the next one.
    bool writeSlot(int position, const std::optional<PRJ>& record);

    bool readCounter(uint32_t& highest);
    bool writeCounter(uint32_t highest);

    /// Locks of this handle: position 0 is the null record. Waits the bounded lock time.
    bool lock(int position);
    bool unlock(int position);
    bool holds(int position) const { return m_held.count(position) != 0; }
    /// An identifier of the current hold of the null-record lock, new with every taking of it, so a
    /// reader can tell that nobody else appended or renamed since; 0 while it is not held.
    uint64_t nullRecordHold() const { return holds(0) ? m_nullRecordHold : 0; }

    /// Streams every slot in order: (position, record or nothing for a free or malformed slot).
    bool forEachSlot(const std::function<void(int, const std::optional<PRJ>&)>& visit);
    /// Streams the raw lines (without line end) from `firstPosition` on until the visitor returns false.
    bool forEachLine(const std::function<bool(int, std::string_view)>& visit, int firstPosition = 1);
    /// Streams whole lines (with line ends) block by block from `firstPosition` on: the visitor gets
    /// the position of the block's first line and its lines, and returns false to stop.
    bool forEachBlock(const std::function<bool(int, std::string_view)>& visit, int firstPosition = 1);

private:
    AdminFile(platform::File file, std::string path, AdminGeometry geometry);
    platform::File m_file;
    std::string m_path;
    AdminGeometry m_geometry;
    std::set<int> m_held;
    uint64_t m_nullRecordHold = 0;
    std::vector<char> m_block; ///< read buffer of the streaming readers
};

/// The bounded time a lock is waited for: $TARVELMOOR_LOCK_WAIT_MS, default 10 seconds.
int LockWaitMs();

} // namespace store
