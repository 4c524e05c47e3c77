// Record slots for the whole-administration maintenance: listing with positions, appending into the
// first free slot, checked rewrites in place.
#include "TavCor_FileAccess20/RecordSlots.h"

#include "ProjectIndex.h"
#include "RecordHandles.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <algorithm>

// Opens and closes its own handle. Empty slots are left out, and each record keeps its position.
// If a read fails, the list is emptied and -1 returned; if the open fails, its negative result is
// returned.
int list_prj_slots(int slot, std::vector<std::pair<int, PRJ>>& records) {
    records.clear();
    int handle = open_prj_info(slot, kPrjOpenReadWrite);
    if (handle < 0)
        return handle;
    store::RecordHandle* h = store::HandleOf(handle);
    bool ok = h->file.forEachSlot([&](int position, const PRJ* record) {
        if (record)
            records.emplace_back(position, *record);
        return true;
    });
    close_prj_info(handle);
    if (!ok)
        records.clear();
    return ok ? 0 : -1;
}

// Searches from max(position, 1) for the first free slot, falling back to slotCount()+1 when none
// is free. From 0 with slots 1 to 3 filled and slot 4 free, the record goes into slot 4 and
// position becomes 4, so a later call can continue from there. Names are not checked for
// duplicates. The counter is raised only by a larger number.
int append_prj_record(int handle, const PRJ& record, int& position) {
    store::RecordHandle* h = store::HandleOf(handle);
    if (!h || record.number > kMaxProjectNumber)
        return -1;
    if (!h->file.lock(0))
        return -7;
    int result = -1;
    uint32_t counter = 0;
    if (h->file.readCounter(counter)) {
        int candidate = std::max(position, 1);
        const int64_t slots = h->file.slotCount();
        bool readable = true;
        for (; candidate <= slots; ++candidate) {
            std::optional<PRJ> existing;
            bool free = false;
            readable = h->file.readSlot(candidate, existing, &free);
            if (!readable || free)
                break;
        }
        if (!readable) {
            result = -1;
        } else if (h->file.lock(candidate)) {
            bool written = h->file.writeSlot(candidate, record);
            h->file.unlock(candidate);
            if (written && (record.number <= counter || h->file.writeCounter(record.number))) {
                position = candidate;
                result = 0;
            }
        } else {
            result = -7;
        }
    }
    h->file.unlock(0);
    // Dropped in every case, because a write may have happened even when the result is an error.
    store::InvalidateSlot(h->slot);
    return result;
}

// Rereads the slot under its lock and writes only when the name there matches expectedName by
// NameKey; an empty slot or a different name gives -3. The record may be empty and is passed to
// writeSlot as it is.
int rewrite_prj_record(int handle, int position, std::string_view expectedName, const std::optional<PRJ>& record) {
    store::RecordHandle* h = store::HandleOf(handle);
    if (!h || position < 1 || (record && record->number > kMaxProjectNumber))
        return -1;
    if (!h->file.lock(position))
        return -7;
    std::optional<PRJ> current;
    int result = -1;
    if (h->file.readSlot(position, current)) {
        bool same = current && store::NameKey(current->name) == store::NameKey(expectedName);
        result = !same ? -3 : (h->file.writeSlot(position, record) ? 0 : -1);
    }
    h->file.unlock(position);
    store::InvalidateSlot(h->slot);
    return result;
}
