// C_SERLEN, C_READ and C_WRITE on an open unit.
#include "tav_inf/RecordFile.h"

#include "RealCopy.h"
#include "SeriesChain.h"
#include "UnitIo.h"
#include "UnitList.h"

#include <bit>
#include <new>
#include <vector>

namespace tavinf {

namespace {

/// Plain units on a little-endian host move bytes straight between the caller and the file.
bool NeedsRealCopy(const Unit& unit) {
    // Either condition sends every real through FileRealsToCaller or CallerRealsToFile; only when
    // neither holds do ReadSeries and WriteSeries copy the bytes of the runs unchanged.
    return unit.mixed() || std::endian::native != std::endian::little;
}

// Reads each run with one system read, straight into the caller's buffer in chain order. A short
// read of any run gives kRecordSystemError, and the runs before it stay copied.
int ReadRuns(Unit& unit, const std::vector<BlockRun>& runs, uint8_t* out) {
    for (const BlockRun& run : runs) {
        if (unit.file.readAt(out, run.bytes, unit.blockOffset(run.first)) != int64_t(run.bytes))
            return kRecordSystemError;
        out += run.bytes;
    }
    return 0;
}

// Returns the number of reals in the series, or a negative code.
int ReadSeries(Unit& unit, int series, void* buffer, int wanted) {
    // The flush below puts the write buffer's last block on disk, so the runs read below come from
    // the file. A failed flush only stops the read when the buffer held this series; another
    // series' unwritten block is not read here.
    const bool heldBefore = unit.buffer.series == series;
    if (FlushWriteBuffer(unit) != 0 && heldBefore)
        return kRecordFlushFailed;
    std::vector<BlockRun> runs;
    uint64_t bytes = 0;
    if (const int result = CollectRuns(unit, series, runs, bytes); result != 0)
        return result;
    const int fileSize = unit.header.realSize;
    const int callerSize = unit.callerRealSize;
    const uint64_t reals = bytes / fileSize;
    // With conversion `wanted` counts reals and is compared with the reals in the file; without
    // it, it is compared in bytes. Example: 80 file bytes with real size 8 give 10 reals; wanted
    // 10 with caller size 8 gives 80 >= 80 and fits, while wanted 9 gives 72 and is refused.
    const bool fits = NeedsRealCopy(unit) ? uint64_t(wanted) >= reals : uint64_t(wanted) * callerSize >= bytes;
    // A negative `wanted` would become a huge unsigned count in `fits`, so it is refused on its
    // own.
    if (wanted < 0 || !fits)
        return kRecordBufferTooSmall;
    // An empty series gives 0 reals without touching the caller's buffer.
    if (bytes == 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (!NeedsRealCopy(unit)) {
        if (const int result = ReadRuns(unit, runs, out); result != 0)
            return result;
        // The result is the real count taken from the file's real size, not a byte count.
        return int(reals);
    }
    // Each block holds size / fileSize reals. The output pointer moves by the caller's real size,
    // so output and file sizes can differ per real.
    const int result = ForEachSeriesBlock(unit, series, [&](const uint8_t* block, uint32_t size) {
        const size_t count = size / fileSize;
        FileRealsToCaller(block, count, fileSize, out, callerSize);
        out += count * callerSize;
        return 0;
    });
    return result != 0 ? result : int(reals);
}

/// The room a write to `series` can still get, in bytes.
uint64_t RoomFor(const Unit& unit, int series) {
    // The result counts bytes in the file's layout.
    const uint64_t blockSize = unit.blockSize();
    // Appending to the buffered series keeps what it has, so its room is the rest of the buffer
    // block plus the free blocks. Example: block 512, fill 100, 3 free blocks give 412 + 1536 =
    // 1948.
    if (unit.buffer.series == series)
        return (blockSize - unit.buffer.fill) + uint64_t(unit.freeBlocks) * blockSize;
    std::vector<BlockRun> runs;
    uint64_t bytes = 0;
    uint64_t oldBlocks = 0;
    // Any other series is replaced, so its present blocks count as room. A chain CollectRuns
    // rejects adds none.
    if (CollectRuns(unit, series, runs, bytes) == 0)
        for (const BlockRun& run : runs)
            oldBlocks += run.count;
    return (unit.freeBlocks + oldBlocks) * blockSize;
}

int WriteSeries(Unit& unit, int series, const void* data, int count) {
    if (count <= 0)
        return kRecordBadArgument;
    if (unit.openMode() != kModeUpdate)
        return kRecordReadOnly;
    // Writing the series the buffer holds appends to it; a write to any other series replaces that
    // series' contents.
    const bool append = unit.buffer.series == series;
    if (!append && FlushWriteBuffer(unit) != 0)
        return kRecordSystemError;
    // The changed mark is set before the room check, so a write refused with kRecordNoRoom still
    // leaves it set.
    unit.mode |= kModeChanged;
    const int fileSize = unit.header.realSize;
    const int callerSize = unit.callerRealSize;
    // Room is needed in file bytes, whatever the caller's real size.
    const uint64_t needed = uint64_t(count) * fileSize;
    if (needed > RoomFor(unit, series))
        return kRecordNoRoom;
    // The old chain is freed only after the room check passes, so a refused write leaves the
    // series as it was.
    if (!append)
        FreeSeriesChain(unit, series);

    const auto* in = static_cast<const uint8_t*>(data);
    if (!NeedsRealCopy(unit)) {
        if (const int result = AppendSeriesBytes(unit, series, in, needed); result != 0)
            return result;
    } else {
        // Conversion goes through one scratch buffer of at most 8192 reals. Example: 20000 reals
        // are written as 8192, 8192 and 3616.
        constexpr size_t kChunkReals = 8192;
        std::vector<uint8_t> converted(kChunkReals * fileSize);
        for (size_t done = 0; done < size_t(count);) {
            const size_t reals = std::min(kChunkReals, size_t(count) - done);
            CallerRealsToFile(in + done * callerSize, reals, callerSize, converted.data(), fileSize);
            if (const int result = AppendSeriesBytes(unit, series, converted.data(), reals * fileSize); result != 0)
                return result;
            done += reals;
        }
    }
    // seriesBytes counts the whole series, so an append returns the total reals in the series, not
    // just `count`.
    return int(unit.buffer.seriesBytes / fileSize);
}

} // namespace

int C_SERLEN(const int& unitNumber, const int& series) {
    Unit* unit = FindUnit(unitNumber);
    if (!unit)
        return kRecordUnknownUnit;
    // Series numbers run from 0 to kMaxSeries inclusive.
    if (series < 0 || series > kMaxSeries)
        return kRecordBadSeries;
    try {
        const int64_t bytes = SeriesBytes(*unit, series);
        // Negative codes from SeriesBytes pass through; a length is divided by the file's real
        // size, not the caller's.
        return bytes < 0 ? int(bytes) : int(bytes / unit->header.realSize);
    } catch (const std::bad_alloc&) {
        return kRecordSystemError;
    }
}

int C_READ(const int& unitNumber, const int& series, void* buffer, const int& wanted) {
    Unit* unit = FindUnit(unitNumber);
    if (!unit)
        return kRecordUnknownUnit;
    if (series < 0 || series > kMaxSeries)
        return kRecordBadSeries;
    try {
        // Returns the reals read, or a negative code.
        return ReadSeries(*unit, series, buffer, wanted);
    } catch (const std::bad_alloc&) {
        return kRecordSystemError;
    }
}

int C_WRITE(const int& unitNumber, const int& series, const void* data, const int& count) {
    Unit* unit = FindUnit(unitNumber);
    if (!unit)
        return kRecordUnknownUnit;
    if (series < 0 || series > kMaxSeries)
        return kRecordBadSeries;
    try {
        // Returns the series' new length in reals, or a negative code.
        return WriteSeries(*unit, series, data, count);
    } catch (const std::bad_alloc&) {
        return kRecordSystemError;
    }
}

} // namespace tavinf
