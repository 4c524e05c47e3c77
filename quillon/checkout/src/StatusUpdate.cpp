// Status changes under the record lock.
#include "quillon/checkout/src/StatusUpdate.h"

#include "platform/Encoding.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

namespace {

// The record at `position`, read under its lock and checked to be the named project still.
int ReadLockedRecord(int handle, int position, std::string_view name, PRJ& record) {
    // Returns -1 when the seek or the read fails, -3 when the record no longer carries the name,
    // and 0 otherwise. Both names are trimmed and compared without regard to case.
    if (seek_prj_set(handle, position) != 0 || read_prj_info(handle, record) != 0)
        return -1;
    return platform::EqualsNoCase(TrimProjectName(record.name), TrimProjectName(name)) ? 0 : -3;
}

} // namespace

StatusChange ChangeProjectStatus(std::string_view name, const std::function<std::optional<uint8_t>(uint8_t)>& decide,
                                 int* code) {
    int result = 0;
    StatusChange change = StatusChange::Failed;
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    if (handle < 0) {
        // A handle of -1 is reported as -2; other negative codes pass through unchanged.
        result = handle == -1 ? -2 : handle;
    } else {
        int position = get_prj_position(handle, name);
        // A position of -1 means the administration has no record of that name; other negative
        // positions are errors.
        if (position == -1) {
            change = StatusChange::NotInAdministration;
            result = -3;
        } else if (position < 0) {
            result = position;
        } else if ((result = lock_prj_info(handle, position, kPrjLock)) == 0) {
            PRJ record;
            result = ReadLockedRecord(handle, position, name, record);
            if (result == 0) {
                // When `decide` returns nothing, the result is Unchanged with code 0 and nothing
                // is written.
                std::optional<uint8_t> wanted = decide(record.status());
                change = StatusChange::Unchanged;
                if (wanted) {
                    record.setStatus(*wanted);
                    result = seek_prj_set(handle, position);
                    if (result == 0)
                        result = write_PrjInfo(handle, record);
                    change = result == 0 ? StatusChange::Written : StatusChange::Failed;
                }
            }
            // Once the lock was taken, it is released after every outcome, before the store is
            // closed.
            lock_prj_info(handle, position, kPrjUnlock);
        }
        close_prj_info(handle);
    }
    // The cached project list is dropped only after a successful write, once the store is closed.
    if (change == StatusChange::Written)
        UnCachPrjList();
    if (code)
        *code = result;
    return change;
}
