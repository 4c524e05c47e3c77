// project.dat, version 4: the header line "04n" + seven digits (the highest number handed out) and a
// line end, then one fixed-length line per record, so record i (1, 2, ...) starts at
// header + (i - 1) x line length and is rewritten in place. LF is written; a file whose first 11 bytes
// hold a CR keeps CRLF. The header's bytes are the null record's lock range, each record line its own.
//
// A damaged file (a line longer or shorter than the others, a line with the other line end) is read
// line end by line end: position i is the i-th line behind the header wherever it starts, a damaged
// line holds no record, and the lines behind it are found again. Such a file is never written in
// place: a line written at its computed offset would run across other lines. An unended last line
// whose lock another handle holds is an append under way, not damage.
#pragma once

#include "platform/FileSystem.h"
#include "TavCor_FileAccess20/ProjectRecord.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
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

/// What tells a file's content apart from an earlier one: identity, size and times.
struct AdminFileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    bool operator==(const AdminFileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

/// Parses the header line "VVnDDDDDDD"; the version and the counter. Nothing when malformed.
std::optional<std::pair<int, uint32_t>> ParseHeader(std::string_view header);
/// The geometry of a version 4 file from its first bytes: the header and the allowed record length
/// that most of the first lines have (a damaged first line does not decide); `defaultContainers`
/// when no such line is among them. Nothing when the header is not allowed.
std::optional<AdminGeometry> GeometryOf(std::string_view start, int defaultContainers);

/// One open project.dat with its record locks.
class AdminFile {
public:
    /// Opens an existing file, for reading only when writing is refused or `access` asks only for
    /// reading (nothing, last error set, when missing or not version 4: error 13; error 1392 when the
    /// header line is damaged). A handle opened for reading can read and stream but not lock or write.
    static std::optional<AdminFile> open(const std::string& productPath,
                                         platform::Access access = platform::Access::ReadWrite);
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
    /// Refused (error 13, reported once) while a line of the file is out of place. A write that fails
    /// part way (a full disk) leaves the old line, or no line at the end.
    bool writeSlot(int position, const std::optional<PRJ>& record);
    /// True when every line of the file has the record length and its line end, so that positions
    /// are offsets; checked by reading the file when it changed since the last check.
    bool aligned();

    bool readCounter(uint32_t& highest);
    bool writeCounter(uint32_t highest);

    /// Locks of this handle: position 0 is the null record. Waits the bounded lock time. The first
    /// lock also enters the administration as a writer (AdministrationGate.h), so a conversion or
    /// rebuild never runs beside it; a record lock of a file that was replaced meanwhile fails (32).
    bool lock(int position);
    bool unlock(int position);
    bool holds(int position) const { return m_held.count(position) != 0; }
    /// An identifier of the current hold of the null-record lock, new with every taking of it, so a
    /// reader can tell that nobody else appended or renamed since; 0 while it is not held.
    uint64_t nullRecordHold() const { return holds(0) ? m_nullRecordHold : 0; }

    /// Streams every slot in order: (position, the record, or null for a free or damaged line). One
    /// record object is filled line after line: a visitor copies what it keeps. The visitor returns
    /// false to stop; the pass then still succeeds.
    bool forEachSlot(const std::function<bool(int, const PRJ*)>& visit);
    /// The same pass with each record seen in its line instead of copied out of it. (A template: the
    /// visitor is called for every line of the file.)
    template <typename Visit> bool forEachView(Visit&& visit) {
        const size_t lineLength = m_geometry.lineLength();
        const size_t textLength = lineLength - m_geometry.eolLength;
        PrjView view;
        return forEachBlock([&](int position, std::string_view lines, bool damaged) {
            if (damaged)
                return visit(position, static_cast<const PrjView*>(nullptr));
            for (size_t at = 0; at < lines.size(); at += lineLength, ++position) {
                const std::string_view line(lines.data() + at, textLength);
                if (!visit(position, ParseRecordView(line, m_geometry.containers, view) ? &view : nullptr))
                    return false;
            }
            return true;
        });
    }
    /// Streams the lines block by block from `firstPosition` on. The visitor gets the position of a run
    /// of sound lines (each of the line length, with line ends) and their bytes, or, with `damaged`, one
    /// line of another length (its first bytes, without line end); it returns false to stop. Damaged
    /// lines are reported once.
    bool forEachBlock(const std::function<bool(int, std::string_view, bool damaged)>& visit, int firstPosition = 1);

private:
    /// Where the lines of a damaged file start, as far as they were read.
    struct LineMap {
        std::optional<AdminFileStamp> passStamp; ///< the file when the pass from line 1 began
        int scanned = 0;                         ///< lines read so far
        uint64_t nextOffset = 0;                 ///< where line scanned + 1 starts
        int firstShifted = 0;                    ///< the first line not at its computed offset; 0 none
        int firstMisplaced = 0;                  ///< the first line of another length or unended; 0 none
        std::vector<uint64_t> shifted;           ///< offsets of the lines from firstShifted on
    };
    AdminFile(platform::File file, std::string path, AdminGeometry geometry);
    /// Maps line `position`; `whole` when it has the line length and its line end.
    void noteLine(int position, uint64_t offset, uint64_t length, bool whole);
    /// Maps `count` sound lines in a row from line `position`.
    void noteSoundLines(int position, uint64_t offset, int count);
    bool enterAsWriter(int position);
    /// True when the unended last line at `offset` is an append under way: another handle holds its
    /// lock and writes on, or has just finished it.
    bool appendUnderWay(int position, uint64_t offset);
    platform::File m_file;
    std::string m_path;
    AdminGeometry m_geometry;
    std::set<int> m_held;
    uint64_t m_nullRecordHold = 0;
    std::vector<char> m_block; ///< read buffer of the streaming readers
    LineMap m_map;
};

/// The bounded time a lock is waited for: $TARVELMOOR_LOCK_WAIT_MS, default 10 seconds.
int LockWaitMs();

} // namespace store
