// One step of copy_file_range with the errors that only mean "not between these files" told apart.
#include "platform/CopyOffload.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

OffloadStep CopyOffloadStep(int from, loff_t* fromOffset, int to, loff_t* toOffset, std::size_t size) {
    for (;;) {
        const ssize_t moved = copy_file_range(from, fromOffset, to, toOffset, size, 0);
        if (moved >= 0)
            return {OffloadStep::Moved, static_cast<std::size_t>(moved)};
        switch (errno) {
        case EINTR:
            continue;
        case EXDEV:
        case EINVAL:
        case ENOSYS:
        case EOPNOTSUPP:
        case EBADF:
        case EPERM:
        case ETXTBSY:
            return {OffloadStep::Unavailable, 0};
        default:
            return {OffloadStep::Failed, 0};
        }
    }
}

} // namespace platform
