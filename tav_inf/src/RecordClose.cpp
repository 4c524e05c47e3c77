// C_CLOSE: flush, tables, header, the cut of a file that shrank, and the delete of an empty one.
#include "tav_inf/RecordFile.h"

#include "SeriesChain.h"
#include "UnitIo.h"
#include "UnitList.h"

#include "platform/FileSystem.h"

#include <new>

namespace tavinf {

namespace {

constexpr int kDeleteAfterClose = 1;

/// Writes what the unit holds; `empty` tells that the file holds nothing and is to be deleted.
int Flush(Unit& unit, bool& empty) {
    empty = unit.buffer.series < 0 && (StoredStatusEntries(unit) == 0 || StoredChainEntries(unit) == 0);
    if (empty)
        return 0;
    if (WriteTablesAndHeader(unit) != 0)
        return kRecordSystemError;
    const RecordHeader& header = unit.header;
    const int64_t expected = int64_t(unit.blockOffset(header.chainTableSize / 2)) + header.statusTableSize +
                             header.chainTableSize + int64_t(header.statusTableSize / 2) * unit.nameSize;
    if (unit.file.size() > expected + kShrinkSlack && !unit.file.truncate(uint64_t(expected)))
        return kRecordSystemError;
    return 0;
}

} // namespace

int C_CLOSE(const int& unitNumber, const int& disposition) {
    Unit* unit = FindUnit(unitNumber);
    if (!unit)
        return kRecordUnknownUnit;
    const std::string fullName = unit->fullName;
    int result = 0;
    bool deleteFile = false;
    try {
        if (unit->openMode() != kModeReadOnly) {
            if (disposition == kDeleteAfterClose)
                deleteFile = true;
            else
                result = Flush(*unit, deleteFile);
        }
    } catch (const std::bad_alloc&) {
        result = kRecordSystemError;
    }
    // The file is closed before it is deleted: an open handle of our own would refuse the delete.
    UnlinkAndClose(unit);
    if (deleteFile && !platform::DeleteFile(fullName))
        result = kRecordSystemError;
    return result;
}

} // namespace tavinf
