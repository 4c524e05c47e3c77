// Walking, freeing and allocating the block chains of a unit's chain table.
#pragma once

#include "Unit.h"

#include <cstdint>
#include <vector>

namespace tavinf {

/// Consecutive blocks of one series: `count` blocks from `first`, holding `bytes` bytes (all but
/// the last block full). `buffered` marks a last block whose content is in the write buffer.
struct BlockRun {
    uint32_t first = 0;
    uint32_t count = 0;
    uint64_t bytes = 0;
    bool buffered = false;
};

/// The runs of a series in chain order and its length in bytes. 0, -6 for a first block beyond the
/// version's entries, or -100 for a damaged chain (last error 13).
int CollectRuns(const Unit& unit, int series, std::vector<BlockRun>& runs, uint64_t& bytes);

/// Length of a series in bytes, or a negative code as CollectRuns gives it.
int64_t SeriesBytes(const Unit& unit, int series);

/// Frees every block of a series and empties its status entry; a damaged tail stops the walk.
void FreeSeriesChain(Unit& unit, int series);

/// Takes up to `wanted` consecutive free blocks, searching from the block allocated last on, and
/// links them one after another; the last gets the end mark. Returns the count taken (0: none free).
uint32_t AllocateRun(Unit& unit, uint32_t wanted, uint32_t& first);

/// Highest non-empty series + 1 and highest used block + 1: the entry counts the tables store.
uint32_t StoredStatusEntries(const Unit& unit);
uint32_t StoredChainEntries(const Unit& unit);

} // namespace tavinf
