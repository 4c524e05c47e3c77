// The status-bit operation, the emergency release of a project and the lock information file.
#include "quillon/checkout/ProjectLock.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "platform/FileSystem.h"
#include "quillon/app/ErrorCodeTable.h"
#include "quillon/app/ProjectCommandSupport.h"
#include "quillon/checkout/CheckoutFiles.h"
#include "quillon/checkout/src/CheckoutSupport.h"
#include "quillon/checkout/src/StatusUpdate.h"

#include <string>

// `decide` receives the current status and returns the new one, or nothing for no change. Returns
// 1 when the project is not in the administration, or when the status re-read after writing equals
// `wanted`; every other outcome returns 0.
int SetProjectStatusBit(std::string_view name, int kind) {
    std::optional<uint8_t> wanted;
    auto decide = [&](uint8_t status) -> std::optional<uint8_t> {
        switch (kind) {
        case kSetMovedOut:
            if (!(status & kFlagMovedOut))
                wanted = static_cast<uint8_t>(status | kFlagMovedOut);
            break;
        case kClearMovedOut:
            // Unlike the other kinds, clearing moved-out always asks for a write, even when the
            // bit is already clear.
            wanted = static_cast<uint8_t>(status & ~kFlagMovedOut);
            break;
        case kSetLocked:
            if (!(status & kFlagLocked))
                wanted = static_cast<uint8_t>(status | kFlagLocked);
            break;
        case kClearLocked:
            if (status & kFlagLocked)
                wanted = static_cast<uint8_t>(status & ~kFlagLocked);
            break;
        }
        return wanted;
    };
    // Relies on the kinds being numbered from kSetMovedOut to kClearLocked. Any kind outside that
    // range returns 1 without reading the status.
    if (kind < kSetMovedOut || kind > kClearLocked)
        return 1;
    switch (ChangeProjectStatus(name, decide)) {
    case StatusChange::NotInAdministration:
        return 1;
    case StatusChange::Written:
        // The status is read back, so a write that did not stick counts as 0.
        return get_project_status(name) == *wanted ? 1 : 0;
    default:
        return 0;
    }
}

// Returns 0 on success, or the error code it has already reported.
int UnblockProject(std::string_view paddedName) {
    PRJ record;
    int result = get_project_info(paddedName, record);
    if (result == 0)
        result = check_PrjOwnerPermision(0, record);
    if (result != 0) {
        ReportErrorCode(result);
        return result;
    }
    // A project whose flag is not a space and that is neither locked nor moved out is left as it
    // is, with result 0.
    if (record.flag != ' ' && !(record.status() & (kFlagLocked | kFlagMovedOut)))
        return 0;

    // The project's host must be known and reachable before its project is released.
    result = CheckHostReachable(record.host);
    if (result != 0)
        return result;
    std::string directory;
    {
        // The messages object lives only for the directory lookup.
        InteractiveStoreMessages messages;
        result = ltpdirC(kSlotAdministration, paddedName, directory);
    }
    if (result != 0) {
        ReportErrorCode(result);
        return result;
    }

    // The locked bit is always released. The moved-out bit is added only when the host's check-out
    // file is gone; otherwise -20 is reported and returned before any change.
    uint8_t released = kFlagLocked;
    if (record.status() & kFlagMovedOut) {
        if (lftypeC(kSlotAdministration, HostCheckoutFileName(record.host), 0) == 0) {
            // The host still works on its private copy: releasing the project would lose its work.
            ReportErrorCode(-20);
            return -20;
        }
        released |= kFlagMovedOut;
    }
    // Both bits are cleared in one status change.
    auto release = [&](uint8_t status) -> std::optional<uint8_t> { return static_cast<uint8_t>(status & ~released); };
    if (ChangeProjectStatus(paddedName, release, &result) != StatusChange::Written) {
        ReportErrorCode(result);
        return result;
    }

    std::string checkoutFile;
    // The status is already released at this point. The check-out file is deleted only when its
    // name resolves, and the result is 0 either way.
    if (lffnamC(kSlotAdministration, ProjectCheckoutFileName(directory), checkoutFile) == 0)
        DeleteCheckoutFile(checkoutFile, false);
    return 0;
}

// Returns 0 when the project, its lock information path or the file cannot be found. The file's
// attributes are set to normal before the delete, and only a failed delete returns 1.
int DeleteLockInformationFile(std::string_view name) {
    PRJ record;
    std::string path;
    if (get_project_info(name, record) != 0 || get_lock_info_file(record.number, path) != 0 || path.empty())
        return 0;
    if (!platform::FileExists(path))
        return 0;
    platform::SetFileAttributes(path, platform::kAttributeNormal);
    return platform::DeleteFile(path) ? 0 : 1;
}
