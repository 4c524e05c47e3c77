// Chain walking follows a series block by block; a chain that visits more blocks than the version
// has, or reaches a free or impossible entry, is damaged.
#include "SeriesChain.h"

#include "tav_inf/RecordFile.h"

#include "platform/LastError.h"

namespace tavinf {

namespace {

// Last error 13 goes with kRecordDamagedChain, as the header states.
int Damaged() {
    platform::SetLastError(13);
    return kRecordDamagedChain;
}

} // namespace

// Chain entries read as: 0 means free; the end mark with this series in the write buffer means the
// buffered last block; 0x8000 and above mean an end block holding 0x10000 - entry bytes; anything
// else is the next block. The walk takes at most as many steps as there are entries, so a cycle
// ends as damage.
int CollectRuns(const Unit& unit, int series, std::vector<BlockRun>& runs, uint64_t& bytes) {
    runs.clear();
    bytes = 0;
    uint32_t block = unit.status[series];
    // Status 0 is an empty series: no runs and 0 bytes.
    if (block == 0)
        return 0;
    const uint32_t entries = uint32_t(unit.chain.size());
    if (block >= entries)
        return kRecordNoRoom;
    const uint32_t blockSize = unit.blockSize();
    for (uint32_t steps = 0; steps < entries; ++steps) {
        const uint16_t entry = unit.chain[block];
        uint64_t contributes = blockSize;
        bool last = false;
        bool buffered = false;
        if (entry == unit.endMark && unit.buffer.series == series && unit.buffer.block == block) {
            contributes = unit.buffer.fill;
            last = buffered = true;
        } else if (entry == 0) {
            return Damaged();
        } else if (entry >= 0x8000) {
            // Example: entry 0xFE00 gives 512 held bytes; more than one block's size is damage.
            const uint32_t held = 0x10000u - entry;
            if (held > blockSize)
                return Damaged();
            contributes = held;
            last = true;
        } else if (entry >= entries) {
            return Damaged();
        }
        // Adjacent blocks join the current run. A buffered block always starts its own run, so
        // readers can tell it apart.
        if (!runs.empty() && runs.back().first + runs.back().count == block && !buffered)
            ++runs.back().count;
        else
            runs.push_back({block, 1, 0, buffered});
        runs.back().bytes += contributes;
        bytes += contributes;
        if (last)
            return 0;
        block = entry;
    }
    // More steps than entries means the chain loops.
    return Damaged();
}

int64_t SeriesBytes(const Unit& unit, int series) {
    std::vector<BlockRun> runs;
    uint64_t bytes = 0;
    const int result = CollectRuns(unit, series, runs, bytes);
    // Only the byte count is kept; the runs are dropped.
    return result < 0 ? result : int64_t(bytes);
}

void FreeSeriesChain(Unit& unit, int series) {
    uint32_t block = unit.status[series];
    // The status entry is cleared first, so the series reads as empty even when the walk stops
    // early.
    unit.status[series] = 0;
    const uint32_t entries = uint32_t(unit.chain.size());
    // The walk stops at a free entry, an end entry, an index outside the table, or after as many
    // steps as there are entries.
    for (uint32_t steps = 0; steps < entries && block != 0 && block < entries; ++steps) {
        const uint16_t entry = unit.chain[block];
        if (entry == 0)
            break;
        unit.chain[block] = 0;
        ++unit.freeBlocks;
        if (entry >= 0x8000)
            break;
        block = entry;
    }
}

uint32_t AllocateRun(Unit& unit, uint32_t wanted, uint32_t& first) {
    const uint32_t entries = uint32_t(unit.chain.size());
    // A result of 0 means nothing was taken, and `first` is left unset.
    if (unit.freeBlocks == 0 || wanted == 0)
        return 0;
    uint32_t start = 0;
    for (uint32_t i = 0; i < entries - 1; ++i) {
        // The search starts just past searchPosition and wraps over blocks 1 to entries - 1; block
        // 0 is never handed out, since 0 means no block. Example: 100 entries, position 98: 99 is
        // tried first, then 1, 2 and on.
        const uint32_t candidate = 1 + (unit.searchPosition + i) % (entries - 1);
        if (unit.chain[candidate] == 0) {
            start = candidate;
            break;
        }
    }
    if (start == 0)
        return 0;
    uint32_t count = 1;
    // The run grows only forward from `start`, never wrapping, so it can be shorter than `wanted`.
    while (count < wanted && start + count < entries && unit.chain[start + count] == 0)
        ++count;
    for (uint32_t i = 0; i + 1 < count; ++i)
        unit.chain[start + i] = uint16_t(start + i + 1);
    unit.chain[start + count - 1] = unit.endMark;
    unit.freeBlocks -= count;
    // The next search begins after the block taken last.
    unit.searchPosition = uint16_t(start + count - 1);
    first = start;
    return count;
}

uint32_t StoredStatusEntries(const Unit& unit) {
    // Scans from the top, so empty entries above the highest used one are not counted.
    for (uint32_t s = kStatusEntries; s > 0; --s)
        if (unit.status[s - 1] != 0)
            return s;
    return 0;
}

uint32_t StoredChainEntries(const Unit& unit) {
    for (uint32_t b = uint32_t(unit.chain.size()); b > 0; --b)
        if (unit.chain[b - 1] != 0)
            return b;
    return 0;
}

} // namespace tavinf
