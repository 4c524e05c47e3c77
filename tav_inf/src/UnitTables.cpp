// Writing a unit's tables and header, and whole-file copies for backups and conversions.
#include "UnitIo.h"

#include "LittleEndian.h"
#include "SeriesChain.h"

#include "tav_inf/RecordFile.h"

#include "platform/LastError.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavinf {

namespace {

/// A copy that broke off is removed: half a backup must not pass for the file it was taken from.
int FailedCopy(platform::File& copy, const std::string& target, int& systemErrno) {
    // The last error is read first, because the close and the delete that follow can change it.
    systemErrno = ErrnoForLastError(platform::GetLastError());
    copy.close();
    platform::DeleteFile(target);
    return kRecordSystemError;
}

} // namespace

int WriteTablesAndHeader(Unit& unit) {
    // The buffered block is flushed first, so its chain entry no longer holds the end mark when
    // the chain is stored.
    if (FlushWriteBuffer(unit) != 0)
        return kRecordSystemError;
    const uint32_t statusEntries = StoredStatusEntries(unit);
    const uint32_t chainEntries = StoredChainEntries(unit);
    // The header records table sizes in bytes, at two bytes per entry. Example: 129 status and 100
    // chain entries give 258 and 200.
    unit.header.statusTableSize = uint16_t(2 * statusEntries);
    unit.header.chainTableSize = uint16_t(2 * chainEntries);
    // A table write always stores the byte-order byte as 0.
    unit.header.byteOrderMark = 0;
    const size_t nameBytes = size_t(statusEntries) * unit.nameSize;

    // One buffer holds all three tables, so they go out in a single write. Example: 258 + 200 +
    // 129 × nameSize bytes.
    std::vector<uint8_t> tables(2 * statusEntries + 2 * chainEntries + nameBytes);
    uint8_t* out = tables.data();
    for (uint32_t s = 0; s < statusEntries; ++s, out += 2)
        StoreLittle<uint16_t>(out, unit.status[s]);
    for (uint32_t b = 0; b < chainEntries; ++b, out += 2)
        StoreLittle<uint16_t>(out, unit.chain[b]);
    if (nameBytes)
        std::memcpy(out, unit.names.data(), nameBytes);

    // The tables start at the slot just after the last chain entry's block, i.e. 12 + chainEntries
    // × block size.
    if (!tables.empty() &&
        unit.file.writeAt(tables.data(), tables.size(), unit.blockOffset(chainEntries)) != int64_t(tables.size()))
        return kRecordSystemError;
    uint8_t header[kHeaderSize];
    unit.header.encode(header);
    // The header goes last. A failed table write returns before it, so the header is never
    // rewritten over tables that were not written.
    if (unit.file.writeAt(header, kHeaderSize, 0) != kHeaderSize || !unit.file.flush())
        return kRecordSystemError;
    return 0;
}

int CopyUnitFile(Unit& unit, const std::string& target, int& systemErrno) {
    // A link planted at the target's name is refused, never written through.
    std::optional<platform::File> copy = OpenRegularFile(
        target, platform::Access::Write, platform::ShareMode::ShareNone, platform::Disposition::CreateAlways);
    if (!copy) {
        systemErrno = ErrnoForLastError(platform::GetLastError());
        return kRecordSystemError;
    }
    // The source is read by offset and the copy is written in sequence, in 1 MiB chunks, until a
    // read returns 0 bytes.
    constexpr size_t kChunk = 1 << 20;
    std::vector<uint8_t> chunk(kChunk);
    for (uint64_t offset = 0;;) {
        const int64_t got = unit.file.readAt(chunk.data(), kChunk, offset);
        // A read error and a short write both remove the partial copy.
        if (got < 0 || (got > 0 && copy->write(chunk.data(), uint64_t(got)) != got))
            return FailedCopy(*copy, target, systemErrno);
        if (got == 0)
            break;
        offset += uint64_t(got);
    }
    return copy->flush() ? 0 : FailedCopy(*copy, target, systemErrno);
}

} // namespace tavinf
