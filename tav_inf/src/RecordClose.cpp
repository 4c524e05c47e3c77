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

int CloseAndDelete(Unit& unit) {
    CloseUnitFile(unit);
    return platform::DeleteFile(unit.fullName) ? 0 : kRecordSystemError;
}

int FlushAndClose(Unit& unit) {
    if (unit.buffer.series < 0 && (StoredStatusEntries(unit) == 0 || StoredChainEntries(unit) == 0))
        return CloseAndDelete(unit);
    int result = WriteTablesAndHeader(unit);
    if (result == 0) {
        const RecordHeader& header = unit.header;
        const int64_t expected = int64_t(unit.blockOffset(header.chainTableSize / 2)) + header.statusTableSize +
                                 header.chainTableSize + int64_t(header.statusTableSize / 2) * unit.nameSize;
        if (unit.file.size() > expected + kShrinkSlack && !unit.file.truncate(uint64_t(expected)))
            result = kRecordSystemError;
    }
    CloseUnitFile(unit);
    return result;
}

} // namespace

int C_CLOSE(const int& unitNumber, const int& disposition) {
    Unit* unit = FindUnit(unitNumber);
    if (!unit)
        return kRecordUnknownUnit;
    int result = 0;
    try {
        if (unit->openMode() == kModeReadOnly)
            CloseUnitFile(*unit);
        else if (disposition == kDeleteAfterClose)
            result = CloseAndDelete(*unit);
        else
            result = FlushAndClose(*unit);
    } catch (const std::bad_alloc&) {
        CloseUnitFile(*unit);
        result = kRecordSystemError;
    }
    UnlinkUnit(unit);
    return result;
}

} // namespace tavinf
