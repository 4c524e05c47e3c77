// The in-memory index of one project.dat: record positions by name (case-insensitive) and by number,
// the free slots and the highest number. One streaming pass, as far as the look-ups need, keeps a
// compact entry per line (name hash, number); hash tables over them are built once look-ups repeat,
// so a single command pays for reading the file and no more, and a long-running process answers in
// constant time. It is kept current on this process's own writes. Below it, the per-slot cache of
// the store's own read handle and index, checked against the file's stamp on every use.
#pragma once

#include "AdminFile.h"
#include "PositionTable.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace store {

/// The key of a name: padded to 50 characters and upper-cased (cp1252).
std::string NameKey(std::string_view name);

/// The hash of a name's key (equal for names that are equal without regard to case).
uint32_t NameHash(std::string_view name);

class ProjectIndex {
public:
    /// An index with nothing read yet, with room for `expectedSlots` line entries.
    explicit ProjectIndex(size_t expectedSlots = 0);

    /// Indexes the lines behind those indexed so far, up to the end of the file. False on a read error.
    bool extend(AdminFile& file);
    /// Every line of the file is indexed.
    bool complete() const { return m_complete; }
    /// Some line (or the end of the file) has been read.
    bool started() const { return m_complete || !m_lines.empty(); }
    /// Lines indexed so far.
    int64_t slots() const { return static_cast<int64_t>(m_lines.size()); }

    /// The position of the record named `name`, checked against its line on disk (the record goes to
    /// `record`); reads further lines as needed. 0 when there is none, -1 on a read error.
    int findName(AdminFile& file, std::string_view name, PRJ* record = nullptr);
    /// The same by project number (not 0).
    int findNumber(AdminFile& file, uint32_t number, PRJ* record = nullptr);

    /// The following need a complete index.
    bool numberUsed(uint32_t number);
    uint32_t highestNumber() const { return m_highestNumber; }
    /// Where the next record goes: the first free slot, else behind the last line.
    int appendPosition() const { return m_freeSlots.empty() ? static_cast<int>(slots()) + 1 : *m_freeSlots.begin(); }

    /// Takes note of a record (or a free slot when nothing) that this process wrote at `position`.
    void recordWritten(int position, const std::optional<PRJ>& record);

private:
    enum class LineKind : uint8_t { Record, Free, Damaged };
    struct LineKeys { ///< eight bytes per line
        uint32_t nameHash = 0;
        uint32_t number : 24 = 0; ///< numbers end at 9999999
        LineKind kind : 8 = LineKind::Damaged;
    };
    /// Indexes further lines up to the end or up to the first one for which `stop` holds.
    template <typename Stop> bool extendUntil(AdminFile& file, Stop stop);
    void forget(int position);
    void remember(int position, const LineKeys& keys);
    /// The first position whose entry `wanted` takes and whose line `onDisk` accepts; 0 when none.
    template <typename Wanted, typename OnDisk>
    int firstOf(const PositionTable& table, uint32_t key, Wanted wanted, OnDisk onDisk);
    template <typename Wanted, typename Matches>
    int find(AdminFile& file, bool byName, uint32_t key, Wanted wanted, Matches matches, PRJ* record);
    void buildTables();

    std::vector<LineKeys> m_lines; ///< by position - 1
    bool m_hashed = false;         ///< the tables below are built and kept
    int m_scans = 0;               ///< look-ups answered by walking m_lines
    int m_lastHit = 0;             ///< the position a look-up found last
    PositionTable m_byName;        ///< NameHash -> positions
    PositionTable m_byNumber;      ///< number (not 0) -> positions
    std::set<int> m_freeSlots;
    uint32_t m_highestNumber = 0;
    bool m_complete = false;
};

/// Reads every slot of the file into a new index; null on a read error.
std::unique_ptr<ProjectIndex> BuildIndex(AdminFile& file);

/// The slot's administration file path ("project.dat" in the slot's directory); empty when unset.
std::string AdministrationFile(int slot);

/// A read-only handle of an administration file (a product path); nothing with `error` -2 when the
/// path is empty or the file missing, -21 when it is not version 4, -1 otherwise.
std::optional<AdminFile> OpenToRead(const std::string& path, int& error);

/// The store's own handle and cached index of a slot's administration.
struct SlotView {
    AdminFile* file = nullptr;
    ProjectIndex* index = nullptr;
};
/// The slot's view, checked against the file: a file that changed since it was read starts a new
/// index. Null with `error` -2 when the file is missing, -21 when it is not version 4, -1 otherwise.
SlotView ViewOf(int slot, int& error);
/// The view for a decision that relies on what the file does not hold (a unique name, a free number,
/// the first free slot) while `holder` holds the null-record lock: a complete index that holds
/// everything written before the lock was taken. Re-reads the file unless the cached lines are
/// known to be current.
SlotView DecisionView(int slot, const AdminFile& holder, int& error);
/// True when `writer`'s file may be written in place: every line has the record length. The slot's
/// index is read to the end for it, so the check costs only what the index had not read yet.
bool SlotAligned(int slot, AdminFile& writer);
/// Takes note of a record line (position 0: the header) that this process wrote, instead of reading
/// the file again.
void NoteOwnWrite(int slot, int position, const std::optional<PRJ>& record);
/// Forgets the slot's index (the next use reads the file).
void InvalidateSlot(int slot);
void DropAllViews();
/// Closes the store's own handle of the slot.
void DropView(int slot);

/// Reads the record of a project through the slot's index, checking the line still holds it.
/// 0, -3 unknown, or the ViewOf error.
int FindByName(int slot, std::string_view name, PRJ& record, int* position = nullptr);
int FindByNumber(int slot, uint32_t number, PRJ& record, int* position = nullptr);

} // namespace store
