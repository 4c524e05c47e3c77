// The write buffer holds the last, partly filled block of the series being written; everything
// before it goes to disk at once, each run of consecutive free blocks with one system write.
#include "UnitIo.h"

#include "SeriesChain.h"

#include "tav_inf/RecordFile.h"

#include <algorithm>
#include <cstring>

namespace tavinf {

namespace {

void EmptyBuffer(WriteBuffer& buffer) {
    // Series -1 marks the buffer empty, the state FlushWriteBuffer and CollectRuns test for.
    buffer.series = -1;
    buffer.block = 0;
    buffer.fill = 0;
    buffer.seriesBytes = 0;
}

void ReleaseRun(Unit& unit, uint32_t first, uint32_t count) {
    // A zero chain entry marks a free block; the free count grows by the same number.
    std::fill(unit.chain.begin() + first, unit.chain.begin() + first + count, uint16_t(0));
    unit.freeBlocks += count;
}

} // namespace

// Writes only the filled part of the buffered block, then stores 0x10000 - fill as its end entry.
// Example: fill 100 gives 0xFF9C, which CollectRuns reads back as 100 held bytes.
int FlushWriteBuffer(Unit& unit) {
    WriteBuffer& buffer = unit.buffer;
    if (buffer.series < 0)
        return 0;
    // A failed write returns before EmptyBuffer, so the buffer still holds the block.
    if (unit.file.writeAt(buffer.data.data(), buffer.fill, unit.blockOffset(buffer.block)) != int64_t(buffer.fill))
        return kRecordSystemError;
    unit.chain[buffer.block] = uint16_t(0x10000u - buffer.fill);
    EmptyBuffer(buffer);
    return 0;
}

int AppendSeriesBytes(Unit& unit, int series, const uint8_t* data, uint64_t size) {
    const uint32_t blockSize = unit.blockSize();
    WriteBuffer& buffer = unit.buffer;
    uint32_t previous = 0;
    uint64_t written = 0;
    // A different series in the buffer is written out first, leaving the buffer free for this one.
    if (buffer.series >= 0 && buffer.series != series && FlushWriteBuffer(unit) != 0)
        return kRecordSystemError;
    if (buffer.series == series) {
        // The buffered block is topped up first. Example: block 512, fill 400, 300 new bytes: 112
        // go into the buffer, and the now-full block is written while 188 bytes remain.
        const uint32_t taken = uint32_t(std::min<uint64_t>(size, blockSize - buffer.fill));
        std::memcpy(buffer.data.data() + buffer.fill, data, taken);
        buffer.fill += taken;
        buffer.seriesBytes += taken;
        data += taken;
        size -= taken;
        if (size == 0)
            return 0;
        if (unit.file.writeAt(buffer.data.data(), blockSize, unit.blockOffset(buffer.block)) != int64_t(blockSize))
            return kRecordSystemError;
        // The written block becomes the one the next allocated run is linked from.
        previous = buffer.block;
        written = buffer.seriesBytes;
    }
    // From here on, every byte is either written to disk or placed in the new last block.
    EmptyBuffer(buffer);

    // On a failure the series ends with what reached the disk.
    auto fail = [&](int code) {
        // The last block that reached the disk gets a full end entry (0x10000 - blockSize), so the
        // series ends there.
        if (previous != 0)
            unit.chain[previous] = uint16_t(0x10000u - blockSize);
        return code;
    };
    // The first new block is linked from the previous block, or for a series with no blocks yet,
    // becomes its status entry.
    auto link = [&](uint32_t first) {
        if (previous != 0)
            unit.chain[previous] = uint16_t(first);
        else
            unit.status[series] = uint16_t(first);
    };

    // All blocks but the last are written directly; the last block stays in the buffer even when
    // full. Example: block 512 and size 1024 give 1 direct block, while 1025 give 2 direct blocks
    // and 1 byte buffered.
    uint64_t directBlocks = (size - 1) / blockSize;
    while (directBlocks > 0) {
        uint32_t first = 0;
        // AllocateRun may return fewer blocks than asked, so the loop takes further runs, each
        // written with one system write.
        const uint32_t count = AllocateRun(unit, uint32_t(std::min<uint64_t>(directBlocks, UINT32_MAX)), first);
        if (count == 0)
            return fail(kRecordNoRoom);
        const uint64_t bytes = uint64_t(count) * blockSize;
        if (unit.file.writeAt(data, bytes, unit.blockOffset(first)) != int64_t(bytes)) {
            // The failed run is freed again; if it was the series' first run, the series is
            // emptied too.
            ReleaseRun(unit, first, count);
            if (previous == 0)
                unit.status[series] = 0;
            return fail(kRecordSystemError);
        }
        link(first);
        // The run's last block holds the end mark from AllocateRun until the next link replaces
        // it.
        previous = first + count - 1;
        data += bytes;
        size -= bytes;
        written += bytes;
        directBlocks -= count;
    }

    // The last block is allocated now but written only on a flush or a later append; its end mark
    // with the buffer lets CollectRuns count `fill` bytes for it.
    uint32_t last = 0;
    if (AllocateRun(unit, 1, last) == 0)
        return fail(kRecordNoRoom);
    link(last);
    buffer.series = series;
    buffer.block = uint16_t(last);
    buffer.fill = uint32_t(size);
    buffer.seriesBytes = written + size;
    std::memcpy(buffer.data.data(), data, size);
    return 0;
}

} // namespace tavinf
