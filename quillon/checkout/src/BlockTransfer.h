// Moving a file's content block by block from a source into the current target part: through the
// kernel's copy offload (copy_file_range) where the two file systems allow it, else by reading the
// block into memory and writing it. A block a full disk interrupted is finished into the next part.
#pragma once

#include "platform/FileSystem.h"

#include <cstdint>

enum class BlockStatus {
    Moved,       ///< a block (or the rest of one) is in the target
    EndOfSource, ///< nothing more to read
    ReadFailed,  ///< the source could not be read (last error set)
    DiskFull,    ///< the target's disk is full; the unwritten rest waits for the next call
    WriteFailed, ///< any other write error (last error set)
};

struct BlockResult {
    BlockStatus status;
    uint64_t written; ///< bytes that reached the target in this call, also when it failed part way
};

class BlockTransfer {
public:
    /// `block` of `size` bytes is the buffer for the blocks that cannot be offloaded.
    BlockTransfer(platform::File& source, char* block, size_t size) : m_source(source), m_block(block), m_size(size) {}

    /// Moves the next block into `target` at `offset`.
    BlockResult next(platform::File& target, uint64_t offset);

private:
    BlockResult writePending(platform::File& target, uint64_t offset);

    platform::File& m_source;
    char* m_block;
    size_t m_size;
    uint64_t m_sourceOffset = 0; ///< the next source byte not yet moved or read
    size_t m_pendingStart = 0;   ///< unwritten bytes of the block in memory
    size_t m_pendingLength = 0;
    bool m_offload = true;
};
