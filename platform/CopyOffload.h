// The kernel's copy offload (copy_file_range), one step at a time, for every copy of file contents in
// the suite: the whole-file copy of the platform and the block-wise copy with progress of the check-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace platform {

/// What one step of the offload did.
struct OffloadStep {
    enum Kind {
        Moved,       ///< `bytes` were copied (0 only at the source's end)
        Unavailable, ///< the kernel cannot offload between these files: copy by reading and writing
        Failed,      ///< a real failure; errno tells which (ENOSPC, EIO, ...)
    } kind;
    std::size_t bytes = 0;
};

/// Copies up to `size` bytes from `from` at `*fromOffset` to `to` at `*toOffset` and advances both
/// offsets; a null offset uses and moves the descriptor's own position. Interrupted calls are repeated.
OffloadStep CopyOffloadStep(int from, loff_t* fromOffset, int to, loff_t* toOffset, std::size_t size);

} // namespace platform
