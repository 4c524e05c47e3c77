// Sharing marks of open files as open-file-description locks (never classic F_SETLK locks, which
// any close of the same file in the process would drop).
#include "platform/src/FileSharing.h"

#include "platform/LastError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::sharing {

namespace {

enum Mark : uint64_t { kReads = 0, kWrites = 1, kForbidsReading = 2, kForbidsWriting = 3 };

struct flock MarkLock(Mark mark, short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(kMarkBase + mark);
    lock.l_len = 1;
    lock.l_pid = 0; // required for open-file-description locks
    return lock;
}

/// Another open file description holds this mark.
bool OtherHolds(int fd, Mark mark) {
    struct flock lock = MarkLock(mark, F_WRLCK);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

} // namespace

bool Claim(int fd, Access access, ShareMode share) {
    const bool reads = access != Access::Write;
    const bool writes = access != Access::Read;
    const bool forbidsReading = share == ShareMode::ShareNone;
    const bool forbidsWriting = share != ShareMode::ShareAll;

    // A mark is a read lock, which needs a readable descriptor; File::open gives one wherever the
    // file's permissions allow. A write-only descriptor still checks, it only cannot be seen.
    auto set = [fd](Mark mark) {
        struct flock lock = MarkLock(mark, F_RDLCK);
        fcntl(fd, F_OFD_SETLK, &lock);
    };
    if (reads)
        set(kReads);
    if (writes)
        set(kWrites);
    if (forbidsReading)
        set(kForbidsReading);
    if (forbidsWriting)
        set(kForbidsWriting);

    const bool conflict = (reads && OtherHolds(fd, kForbidsReading)) || (writes && OtherHolds(fd, kForbidsWriting)) ||
                          (forbidsReading && OtherHolds(fd, kReads)) || (forbidsWriting && OtherHolds(fd, kWrites));
    if (conflict)
        SetLastError(kErrorSharingViolation);
    return !conflict;
}

bool ForbidsWriting(int fd) {
    return OtherHolds(fd, kForbidsWriting);
}

bool IsHeld(const std::string& nativePath) {
    int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == EACCES)
        fd = ::open(nativePath.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = ForbidsWriting(fd);
    ::close(fd);
    return held;
}

bool IsHeldAt(int directoryFd, const std::string& name) {
    const int fd = ::openat(directoryFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ForbidsWriting(fd);
    ::close(fd);
    return held;
}

} // namespace platform::sharing
