// Block moves with the kernel's copy offload and the read-and-write fallback.
#include "quillon/checkout/src/BlockTransfer.h"

#include "platform/LastError.h"

#include <unistd.h>

#include <cerrno>

namespace {

// Errors that only say the offload cannot be used for this pair of files.
bool OffloadUnavailable(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF ||
           error == EPERM || error == ETXTBSY;
}

} // namespace

BlockResult BlockTransfer::next(platform::File& target, uint64_t offset) {
    if (m_pendingLength > 0)
        return writePending(target, offset);
    while (m_offload) {
        loff_t in = static_cast<loff_t>(m_sourceOffset);
        loff_t out = static_cast<loff_t>(offset);
        const ssize_t moved = copy_file_range(m_source.fd(), &in, target.fd(), &out, m_size, 0);
        if (moved > 0) {
            m_sourceOffset += static_cast<uint64_t>(moved);
            return {BlockStatus::Moved, static_cast<uint64_t>(moved)};
        }
        if (moved == 0)
            return {BlockStatus::EndOfSource, 0};
        const int error = errno;
        if (error == EINTR)
            continue;
        if (OffloadUnavailable(error)) {
            m_offload = false;
            break;
        }
        platform::SetLastErrorFromErrno(error);
        return {error == ENOSPC || error == EDQUOT ? BlockStatus::DiskFull : BlockStatus::WriteFailed, 0};
    }
    const int64_t count = m_source.readAt(m_block, m_size, m_sourceOffset);
    if (count < 0)
        return {BlockStatus::ReadFailed, 0};
    if (count == 0)
        return {BlockStatus::EndOfSource, 0};
    m_sourceOffset += static_cast<uint64_t>(count);
    m_pendingStart = 0;
    m_pendingLength = static_cast<size_t>(count);
    return writePending(target, offset);
}

BlockResult BlockTransfer::writePending(platform::File& target, uint64_t offset) {
    const int64_t count = target.writeAt(m_block + m_pendingStart, m_pendingLength, offset);
    const size_t written = count > 0 ? static_cast<size_t>(count) : 0;
    m_pendingStart += written;
    m_pendingLength -= written;
    if (m_pendingLength == 0)
        return {BlockStatus::Moved, written};
    const bool full = platform::GetLastError() == platform::kErrorDiskFull;
    return {full ? BlockStatus::DiskFull : BlockStatus::WriteFailed, written};
}
