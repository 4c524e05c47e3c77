// Block-by-block reading of a series, for the conversions that work real by real.
#include "UnitIo.h"

#include "SeriesChain.h"

#include "tav_inf/RecordFile.h"

#include <vector>

namespace tavinf {

// Reads the series one block at a time into a block-sized scratch buffer and passes each block to
// `sink`. The first non-zero result, from a read or from `sink`, ends the walk and is returned.
int ForEachSeriesBlock(Unit& unit, int series, const std::function<int(const uint8_t*, uint32_t)>& sink) {
    std::vector<BlockRun> runs;
    uint64_t total = 0;
    if (const int result = CollectRuns(unit, series, runs, total); result != 0)
        return result;
    const uint32_t blockSize = unit.blockSize();
    std::vector<uint8_t> block(blockSize);
    for (const BlockRun& run : runs) {
        uint64_t left = run.bytes;
        for (uint32_t i = 0; i < run.count; ++i) {
            // `left` gives the last block of a run only its remaining bytes. Example: a 3-block
            // run of 1100 bytes with 512-byte blocks reads 512, 512 and 76.
            const uint32_t bytes = uint32_t(std::min<uint64_t>(left, blockSize));
            if (unit.file.readAt(block.data(), bytes, unit.blockOffset(run.first + i)) != int64_t(bytes))
                return kRecordSystemError;
            if (const int result = sink(block.data(), bytes); result != 0)
                return result;
            left -= bytes;
        }
    }
    return 0;
}

} // namespace tavinf
