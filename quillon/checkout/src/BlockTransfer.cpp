// Block moves with the kernel's copy offload and the read-and-write fallback.
#include "quillon/checkout/src/BlockTransfer.h"

#include "platform/CopyOffload.h"
#include "platform/LastError.h"

#include <cerrno>

// A rest left by a full disk is always written first, at `offset` of the new target, before
// anything more is read. Otherwise the copy offload is tried. A result that is neither Moved nor
// Failed switches the offload off for all later calls, and the block is read into memory instead.
BlockResult BlockTransfer::next(platform::File& target, uint64_t offset) {
    if (m_pendingLength > 0)
        return writePending(target, offset);
    if (m_offload) {
        loff_t in = static_cast<loff_t>(m_sourceOffset);
        loff_t out = static_cast<loff_t>(offset);
        // The offload moves at most `m_size` bytes a step. `m_sourceOffset` advances by
        // `step.bytes` rather than from `in`.
        const platform::OffloadStep step = platform::CopyOffloadStep(m_source.fd(), &in, target.fd(), &out, m_size);
        if (step.kind == platform::OffloadStep::Moved) {
            m_sourceOffset += step.bytes;
            // Zero bytes moved by the offload means the source is at its end.
            return step.bytes > 0 ? BlockResult{BlockStatus::Moved, step.bytes}
                                  : BlockResult{BlockStatus::EndOfSource, 0};
        }
        if (step.kind == platform::OffloadStep::Failed) {
            const int error = errno;
            platform::SetLastErrorFromErrno(error);
            // A quota limit (EDQUOT) counts as DiskFull just like ENOSPC, so it also lets the
            // caller go on with the next part.
            return {error == ENOSPC || error == EDQUOT ? BlockStatus::DiskFull : BlockStatus::WriteFailed, 0};
        }
        m_offload = false;
    }
    const int64_t count = m_source.readAt(m_block, m_size, m_sourceOffset);
    if (count < 0)
        return {BlockStatus::ReadFailed, 0};
    if (count == 0)
        return {BlockStatus::EndOfSource, 0};
    m_sourceOffset += static_cast<uint64_t>(count);
    // A freshly read block is pending from its first byte.
    m_pendingStart = 0;
    m_pendingLength = static_cast<size_t>(count);
    return writePending(target, offset);
}

BlockResult BlockTransfer::writePending(platform::File& target, uint64_t offset) {
    // Example: a 4096-byte block of which `writeAt` takes 1000 before the disk fills gives start
    // 1000, length 3096 and DiskFull with written 1000. The next call then writes from `m_block +
    // 1000`. A negative count counts as nothing written.
    const int64_t count = target.writeAt(m_block + m_pendingStart, m_pendingLength, offset);
    const size_t written = count > 0 ? static_cast<size_t>(count) : 0;
    m_pendingStart += written;
    m_pendingLength -= written;
    if (m_pendingLength == 0)
        return {BlockStatus::Moved, written};
    // A short write is only DiskFull when the last error says so; anything else is WriteFailed.
    const bool full = platform::GetLastError() == platform::kErrorDiskFull;
    return {full ? BlockStatus::DiskFull : BlockStatus::WriteFailed, written};
}
