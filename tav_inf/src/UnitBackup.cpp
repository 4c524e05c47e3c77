// Restoring from the backup writes only the ranges that differ: unchanged ranges (holes among them)
// need no room on a disk that has just run full.
#include "UnitBackup.h"

#include "UnitIo.h"
#include "UnitList.h"

#include "tav_inf/RecordFile.h"

#include "platform/FileSystem.h"

#include <cstring>
#include <vector>

namespace tavinf {

namespace {

constexpr size_t kChunk = 64 * 1024;

// Compares the backup with the file in 64 KiB chunks and writes a chunk only where it differs.
// Restoring an unchanged file therefore writes nothing. The loop ends when the backup reads 0
// bytes.
bool CopyBack(platform::File& backup, platform::File& file) {
    std::vector<uint8_t> saved(kChunk), current(kChunk);
    uint64_t offset = 0;
    for (;;) {
        const int64_t got = backup.readAt(saved.data(), kChunk, offset);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // The file can be shorter than the backup here. A short read counts as a difference, so
        // the whole chunk is written.
        const int64_t now = file.readAt(current.data(), uint64_t(got), offset);
        if (now < 0)
            return false;
        if ((now != got || std::memcmp(saved.data(), current.data(), size_t(got)) != 0) &&
            file.writeAt(saved.data(), uint64_t(got), offset) != got)
            return false;
        offset += uint64_t(got);
    }
    // Cutting to the backup's length drops anything the file grew by since the backup was taken.
    return file.truncate(offset) && file.flush();
}

int RestoreInto(platform::File& file, const std::string& fullName) {
    const std::string backupName = fullName + ".bak";
    std::optional<platform::File> backup = OpenRegularFile(
        backupName, platform::Access::Read, platform::ShareMode::ShareRead, platform::Disposition::OpenExisting);
    // On any failure the backup is not deleted.
    if (!backup || !CopyBack(*backup, file))
        return kRecordSystemError;
    backup->close();
    // Deletion comes only after the flushed copy. A failed delete still gives -1 even though the
    // file already holds the backup's content.
    return platform::DeleteFile(backupName) ? 0 : kRecordSystemError;
}

} // namespace

int CloseRestoringBackup(int unitNumber) {
    Unit* unit = FindUnit(unitNumber);
    if (!unit)
        return kRecordUnknownUnit;
    const int result = RestoreInto(unit->file, unit->fullName);
    // The unit is unlinked and closed whatever the restore returned, and its tables are not
    // written.
    UnlinkAndClose(unit);
    return result;
}

int RestoreBackup(const std::string& fullName) {
    std::optional<platform::File> file = OpenRegularFile(
        fullName, platform::Access::ReadWrite, platform::ShareMode::ShareNone, platform::Disposition::OpenExisting);
    // Opened to share nothing, as an update open does, so nobody reads the file while it is being
    // rewritten.
    return file ? RestoreInto(*file, fullName) : kRecordSystemError;
}

} // namespace tavinf
