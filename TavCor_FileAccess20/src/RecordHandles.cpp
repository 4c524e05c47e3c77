// Record handles and the record-level functions of the store: positions, reads, in-place writes,
// record, name and null-record locks.
#include "RecordHandles.h"

#include "AccessTrace.h"
#include "ProjectIndex.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <map>
#include <memory>
#include <mutex>

namespace store {

namespace {

// Recursive because lock_prj_nam holds this mutex while it calls open_prj_info, get_prj_position,
// lock_prj_info and CloseHandle, which lock it again on the same thread; a plain mutex would
// deadlock there.
std::recursive_mutex g_handleMutex;
// Each handle owns its RecordHandle, so a pointer from HandleOf stays valid until CloseHandle or
// CloseAllHandles erases the entry.
std::map<int, std::unique_ptr<RecordHandle>> g_handles;
// Handle numbers start at 1 and only grow, so 0 and negative values never name a handle and -1 can
// report failure.
int g_nextHandle = 1;

// Unlocking a name lock only closes the handle stored here; the record lock is taken through that
// handle's own file.
struct NameLock {
    int handle;
    int position;
};
// The key for slot 2 and name "Alpha" is "2:" followed by NameKey("Alpha"); a second lock of the
// same key returns 0 without counting, so one unlock frees it.
std::map<std::string, NameLock> g_nameLocks; // slot + NameKey -> the lock's own handle

} // namespace

// The mutex covers only the look-up; the caller uses the returned pointer after it is released.
RecordHandle* HandleOf(int handle) {
    std::lock_guard lock(g_handleMutex);
    auto it = g_handles.find(handle);
    return it == g_handles.end() ? nullptr : it->second.get();
}

// A new handle starts at position 1, the first record; position 0 is the null record, which only
// the null-record functions use.
int RegisterHandle(int slot, AdminFile file) {
    std::lock_guard lock(g_handleMutex);
    int handle = g_nextHandle++;
    g_handles.emplace(handle, std::make_unique<RecordHandle>(RecordHandle{slot, std::move(file), 1}));
    return handle;
}

// Erasing an unknown handle does nothing.
void CloseHandle(int handle) {
    std::lock_guard lock(g_handleMutex);
    g_handles.erase(handle);
}

void CloseAllHandles() {
    std::lock_guard lock(g_handleMutex);
    g_nameLocks.clear();
    g_handles.clear();
}

} // namespace store

using store::HandleOf;

// Returns -1 when the slot has no directory or the file cannot be opened or created; the trace is
// written with that -1 too. After a create, the slot's cached index is dropped because the file
// may no longer match the cached lines.
int open_prj_info(int slot, int mode) {
    std::string path = store::AdministrationFile(slot);
    if (path.empty())
        return -1;
    auto file = mode == kPrjOpenCreate ? store::AdminFile::create(path) : store::AdminFile::open(path);
    int handle = file ? store::RegisterHandle(slot, std::move(*file)) : -1;
    store::TraceAccess(mode == kPrjOpenCreate ? "create" : "open", path, handle);
    if (mode == kPrjOpenCreate)
        store::InvalidateSlot(slot);
    return handle;
}

// An unknown or already closed handle gives -1.
int close_prj_info(int handle) {
    if (!HandleOf(handle))
        return -1;
    store::CloseHandle(handle);
    return 0;
}

// Drops only the slot's cached read view; open record handles stay.
void close_prj_info_handle(int slot) {
    store::DropView(slot);
}

// The look-up goes through the slot's cached view, not this handle's file. A result of 0 gives the
// position, "not found" (-3) becomes -1, and other errors such as -2 pass through. An unknown
// handle also gives -2.
int get_prj_position(int handle, std::string_view name) {
    store::RecordHandle* h = HandleOf(handle);
    if (!h)
        return -2;
    PRJ record;
    int position = 0;
    int result = store::FindByName(h->slot, name, record, &position);
    return result == 0 ? position : (result == -3 ? -1 : result);
}

// The range is 0 to slotCount()+1, the place just past the last record; with 10 slots, 0 to 11 are
// accepted.
int seek_prj_set(int handle, int position) {
    store::RecordHandle* h = HandleOf(handle);
    if (!h || position < 0 || position > h->file.slotCount() + 1)
        return -1;
    h->position = position;
    return 0;
}

// Position 0 reads as 1, and empty slots are skipped. For example, from position 3 with slot 3
// empty and slot 4 filled, the call returns record 4 and leaves the position at 5. End of file
// gives 1; any other failed read gives -1.
int read_prj_info(int handle, PRJ& record) {
    store::RecordHandle* h = HandleOf(handle);
    if (!h)
        return -1;
    for (;;) {
        std::optional<PRJ> found;
        if (!h->file.readSlot(std::max(h->position, 1), found))
            return platform::GetLastError() == platform::kErrorNoMoreFiles ? 1 : -1;
        h->position = std::max(h->position, 1) + 1;
        if (found) {
            record = *found;
            return 0;
        }
    }
}

// Writes at the current position and then advances it, so repeated calls fill consecutive slots.
// The record lock is taken and released only when this handle does not already hold it, so a
// caller's lock survives. After a failed write, the cached index is dropped so the next use
// rereads the file.
int write_PrjInfo(int handle, const PRJ& record) {
    store::RecordHandle* h = HandleOf(handle);
    if (!h || h->position < 1 || record.number > kMaxProjectNumber)
        return -1;
    bool locked = h->file.holds(h->position);
    if (!locked && !h->file.lock(h->position))
        return -7;
    bool written = h->file.writeSlot(h->position, record);
    if (!locked)
        h->file.unlock(h->position);
    if (!written) {
        store::InvalidateSlot(h->slot);
        return -1;
    }
    store::NoteOwnWrite(h->slot, h->position, record);
    ++h->position;
    return 0;
}

// Returns the new position, -4 when the name exists or a nonzero number is taken, -7 when the null
// record cannot be locked, and -1 otherwise. The counter becomes max(counter, number): with a
// counter of 40, number 35 leaves it at 40, and number 0 leaves it unchanged.
int write_prj_info(int handle, const PRJ& record) {
    store::RecordHandle* h = HandleOf(handle);
    if (!h || record.number > kMaxProjectNumber)
        return -1;
    bool locked = h->file.holds(0);
    if (!locked && !h->file.lock(0))
        return -7;
    // While the caller holds the null-record lock across a run of appends, nobody else appends or
    // renames: the index read at the first append serves the whole run.
    int result = -1;
    int error = 0;
    // The handle's file is passed so the cache can tell whether its lines were read under this
    // handle's current null-record hold.
    store::SlotView view = store::DecisionView(h->slot, h->file, error);
    uint32_t counter = 0;
    if (view.index && h->file.readCounter(counter)) {
        if (view.index->findName(h->file, record.name) != 0 ||
            (record.number != 0 && view.index->numberUsed(record.number)))
            result = -4;
        else {
            int position = view.index->appendPosition();
            bool written = h->file.lock(position) && h->file.writeSlot(position, record);
            h->file.unlock(position);
            result = written && h->file.writeCounter(std::max(counter, record.number)) ? position : -1;
            if (result > 0)
                store::NoteOwnWrite(h->slot, position, record);
            else if (written)
                store::InvalidateSlot(h->slot);
        }
    }
    if (!locked)
        h->file.unlock(0);
    store::TraceAccess("append record", record.name, result);
    return result;
}

// Unlocking needs no alignment check; only taking a lock refuses a file whose lines are out of
// place. -7 means the lock was not obtained.
int lock_prj_info(int handle, int position, int mode) {
    store::RecordHandle* h = HandleOf(handle);
    if (!h || position < 1)
        return -1;
    if (mode == kPrjUnlock)
        return h->file.unlock(position) ? 0 : -1;
    // A record is locked to be changed: a file with lines out of place is not, before anything moves.
    if (!store::SlotAligned(h->slot, h->file))
        return -1;
    return h->file.lock(position) ? 0 : -7;
}

// The handle mutex is held from the look-up to the emplace, so two threads cannot both open a lock
// for the same key. Returns -1 when the slot has no file path, -2 when the file cannot be opened,
// -3 when the name is absent, and otherwise the look-up or lock error.
int lock_prj_nam(int slot, std::string_view name, int mode) {
    std::string key = std::to_string(slot) + ":" + store::NameKey(name);
    std::lock_guard lock(store::g_handleMutex);
    auto held = store::g_nameLocks.find(key);
    if (mode == kPrjUnlock) {
        if (held == store::g_nameLocks.end())
            return 0;
        store::CloseHandle(held->second.handle);
        store::g_nameLocks.erase(held);
        return 0;
    }
    if (held != store::g_nameLocks.end())
        return 0;
    int handle = open_prj_info(slot, kPrjOpenReadWrite);
    if (handle < 0)
        return store::AdministrationFile(slot).empty() ? -1 : -2;
    int position = get_prj_position(handle, name);
    int result = position < 0 ? (position == -1 ? -3 : position) : lock_prj_info(handle, position, kPrjLock);
    if (result != 0) {
        store::CloseHandle(handle);
        return result;
    }
    store::g_nameLocks.emplace(key, store::NameLock{handle, position});
    return 0;
}

// A null-record lock held here lets write_prj_info and write_null_record skip taking and releasing
// their own.
int lock_null_record(int handle, int mode) {
    store::RecordHandle* h = HandleOf(handle);
    if (!h)
        return -1;
    if (mode == kPrjUnlock)
        return h->file.unlock(0) ? 0 : -1;
    return h->file.lock(0) ? 0 : -7;
}

int read_null_record(int handle, uint32_t& highest) {
    store::RecordHandle* h = HandleOf(handle);
    return h && h->file.readCounter(highest) ? 0 : -1;
}

// Position 0 makes NoteOwnWrite expect an unchanged file size and only renew its stamp; the cached
// lines are not touched.
int write_null_record(int handle, uint32_t highest) {
    store::RecordHandle* h = HandleOf(handle);
    if (!h || highest > kMaxProjectNumber)
        return -1;
    bool locked = h->file.holds(0);
    if (!locked && !h->file.lock(0))
        return -7;
    bool written = h->file.writeCounter(highest);
    if (!locked)
        h->file.unlock(0);
    store::NoteOwnWrite(h->slot, 0, std::nullopt);
    return written ? 0 : -1;
}

// Drops the cached views of every slot.
void UnCachPrjList() {
    store::DropAllViews();
}
