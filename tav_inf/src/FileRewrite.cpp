// Both rewrites first copy the file to name + ".bak", so the original content survives a failure.
#include "FileRewrite.h"

#include "RealCopy.h"
#include "UnitIo.h"

#include "tav_inf/RecordFile.h"

#include "platform/LastError.h"

#include <vector>

namespace tavinf {

namespace {

// Each pass reads, turns and writes back up to 32 blocks, so the buffer holds 32 block sizes.
constexpr uint32_t kBlocksPerChunk = 32;

// The platform's last error is turned into an errno for the caller, and the result is always
// kRecordSystemError.
int SystemFailure(int& systemErrno) {
    systemErrno = ErrnoForLastError(platform::GetLastError());
    return kRecordSystemError;
}

} // namespace

int ConvertByteOrder(Unit& unit, bool keepBackup, int& systemErrno) {
    const std::string backup = unit.fullName + ".bak";
    // When the backup copy fails, nothing in the file has been touched yet.
    if (CopyUnitFile(unit, backup, systemErrno) != 0)
        return kRecordSystemError;
    const uint32_t blockSize = unit.blockSize();
    // Each slot has one chain entry. Slot 0 is never used, so the loop starts at block 1.
    const uint32_t slots = unit.header.chainTableSize / 2;
    const int realSize = unit.header.realSize;
    std::vector<uint8_t> chunk(size_t(kBlocksPerChunk) * blockSize);
    // For example, with 4096 slots the passes start at 1, 33, …, 4065, and the last pass reads
    // min(32, 31) = 31 blocks.
    for (uint32_t block = 1; block < slots; block += kBlocksPerChunk) {
        const uint64_t wanted = uint64_t(std::min(kBlocksPerChunk, slots - block)) * blockSize;
        const int64_t got = unit.file.readAt(chunk.data(), wanted, unit.blockOffset(block));
        if (got < 0)
            return SystemFailure(systemErrno);
        // Only whole reals are turned. Bytes of a partial real at the end of a short read stay as
        // they are.
        const size_t reals = size_t(got) / realSize;
        ReverseReals(chunk.data(), reals, realSize);
        const int64_t bytes = int64_t(reals) * realSize;
        // The turned bytes go back to the same offset; a pass with no whole real writes nothing.
        if (bytes > 0 && unit.file.writeAt(chunk.data(), uint64_t(bytes), unit.blockOffset(block)) != bytes)
            return SystemFailure(systemErrno);
        // A short read means the file ends here, so no later block exists.
        if (uint64_t(got) < wanted)
            break;
    }
    uint8_t header[kHeaderSize];
    // The mark is cleared and the header is flushed only after every block has been turned.
    unit.header.byteOrderMark = 0;
    unit.header.encode(header);
    if (unit.file.writeAt(header, kHeaderSize, 0) != kHeaderSize || !unit.file.flush())
        return SystemFailure(systemErrno);
    unit.mode |= kModeChanged;
    // On success the backup is deleted unless it is to be kept; every failure return leaves it in
    // place.
    if (!keepBackup)
        platform::DeleteFile(backup);
    return 0;
}

int RewriteInCallerRealSize(Unit& unit, int& systemErrno) {
    const std::string backupName = unit.fullName + ".bak";
    if (CopyUnitFile(unit, backupName, systemErrno) != 0)
        return kRecordSystemError;
    // A second unit reads the backup with copies of the old tables, so the old series can be
    // walked while this unit is rebuilt from scratch.
    Unit source;
    source.file = OpenRegularFile(backupName, platform::Access::Read, platform::ShareMode::ShareRead,
                                  platform::Disposition::OpenExisting)
                      .value_or(platform::File());
    if (!source.file.isOpen())
        return SystemFailure(systemErrno);
    source.header = unit.header;
    source.endMark = unit.endMark;
    source.status = unit.status;
    source.chain = unit.chain;

    const int fromSize = unit.header.realSize;
    const int toSize = unit.callerRealSize;
    // The names are saved across resetTables and put back afterwards, so the name table survives
    // the rewrite.
    std::vector<char> names = unit.names;
    unit.header.realSize = uint8_t(toSize);
    unit.resetTables();
    unit.names = std::move(names);
    unit.buffer.data.resize(unit.blockSize());
    unit.mode |= kModeChanged;
    // From here on, the original content exists only in the backup.
    if (!unit.file.truncate(0))
        return SystemFailure(systemErrno);

    int result = 0;
    std::vector<uint8_t> converted;
    // The loop stops at the first series whose walk returns non-zero, and that code becomes the
    // result.
    for (int series = 0; series < kStatusEntries && result == 0; ++series) {
        result = ForEachSeriesBlock(source, series, [&](const uint8_t* block, uint32_t bytes) {
            // For example, a 400-byte block of 4-byte reals gives 100 reals, and 800 bytes are
            // appended in 8-byte reals.
            const size_t reals = bytes / fromSize;
            if (reals == 0)
                return 0;
            converted.resize(reals * toSize);
            FileRealsToFileSize(block, reals, fromSize, converted.data(), toSize);
            return AppendSeriesBytes(unit, series, converted.data(), converted.size());
        });
    }
    if (result == 0 && WriteTablesAndHeader(unit) != 0)
        result = SystemFailure(systemErrno);
    source.file.close();
    if (result == 0)
        platform::DeleteFile(backupName);
    return result;
}

} // namespace tavinf
