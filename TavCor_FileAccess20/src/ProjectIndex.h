// The in-memory indexes of one project.dat: record positions by name (case-insensitive) and by
// number, the first free slot and the highest number, built in one pass and cached per file until
// its size or times change. Mutations rebuild them under the null-record lock.
#pragma once

#include "AdminFile.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace store {

struct ProjectIndex {
    std::unordered_multimap<uint64_t, int> byName; ///< NameHash -> positions (verified by reading)
    std::unordered_map<uint32_t, int> byNumber;    ///< number (non-zero) -> position
    std::set<int> freeSlots;                       ///< positions of free slots, ascending
    int64_t slots = 0;
    uint32_t highestNumber = 0;

    /// Where the next record goes: the first free slot, else behind the last line.
    int appendPosition() const { return freeSlots.empty() ? static_cast<int>(slots) + 1 : *freeSlots.begin(); }
    /// Takes note of a record written at `position` by this process.
    void recordAdded(int position, std::string_view name, uint32_t number);
};

/// The key of a name: padded to 50 characters and upper-cased (cp1252).
std::string NameKey(std::string_view name);

/// The hash of a name's key.
uint64_t NameHash(std::string_view name);

/// Reads every slot of the file into a new index.
std::unique_ptr<ProjectIndex> BuildIndex(AdminFile& file);
/// The position of the record named `name`, checked against the file; 0 when there is none.
int PositionOfName(AdminFile& file, const ProjectIndex& index, std::string_view name);

/// The slot's administration file path ("project.dat" in the slot's directory); empty when unset.
std::string AdministrationFile(int slot);

/// The store's own handle and cached index of a slot's administration. `fresh` forces a rebuild.
/// Null with `error` -2 when the file is missing, -21 when it is not version 4, -1 otherwise.
struct SlotView {
    AdminFile* file = nullptr;
    const ProjectIndex* index = nullptr;
    bool built = false; ///< the index was read from the file by this call
};
/// With `scanFirst` the first look-up after a change gets no index (a single look-up is cheaper as
/// a scan); the index is built when a second one follows.
SlotView ViewOf(int slot, int& error, bool fresh = false, bool scanFirst = false);
/// Tells the cache of a slot that this process changed its file (the index is rebuilt when next used).
void InvalidateSlot(int slot);
void DropAllViews();
/// Closes the store's own handle of the slot.
void DropView(int slot);

/// Reads the record of a project through the slot's index, checking the line still holds it.
/// 0, -3 unknown, or the ViewOf error.
int FindByName(int slot, std::string_view name, PRJ& record, int* position = nullptr);
int FindByNumber(int slot, uint32_t number, PRJ& record, int* position = nullptr);

} // namespace store
