// Open files on product paths: dispositions, sharing, reads and writes, byte-range locks.
#include "platform/FileSystem.h"

#include "platform/ConfinedPath.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/src/FileErrors.h"
#include "platform/src/FileSharing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace platform {

namespace {

// Repeats one read or write step until `size` bytes have moved or the step reports the end (0).
// On a failure the last error is set; a write then gives the bytes it did move (a short count), a
// read gives -1.
template <class Step> int64_t TransferAll(uint64_t size, bool partialOnFailure, Step step) {
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastErrorFromErrno();
            return partialOnFailure && done ? static_cast<int64_t>(done) : -1;
        }
        if (n == 0)
            break;
        done += static_cast<uint64_t>(n);
    }
    return static_cast<int64_t>(done);
}

constexpr mode_t kNewFileMode = 0666; // the umask decides, as for any new file

bool Truncates(Disposition disposition) {
    return disposition == Disposition::CreateAlways || disposition == Disposition::TruncateExisting;
}

/// Opens the descriptor of `name` in `directoryFd` (AT_FDCWD for a plain path). Writers open it
/// readable too where they may, so that their sharing marks (read locks) can be set. `existed` tells
/// whether the file was there before. An open never blocks on a FIFO; `noFollow` refuses a symbolic
/// link in the last component. CreateFresh removes what stands there (a link as the link) and creates
/// anew with O_EXCL, so nothing is ever written through a link planted at the name.
int OpenDescriptor(int directoryFd, const std::string& name, Access access, Disposition disposition, bool noFollow,
                   bool& existed) {
    const bool writable = access != Access::Read || Truncates(disposition);
    const int base = O_CLOEXEC | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0) | (writable ? O_RDWR : O_RDONLY);
    auto openWith = [&](int flags) {
        int fd = ::openat(directoryFd, name.c_str(), flags, kNewFileMode);
        if (fd < 0 && errno == EACCES && access == Access::Write)
            fd = ::openat(directoryFd, name.c_str(), (flags & ~O_RDWR) | O_WRONLY, kNewFileMode);
        return fd;
    };
    existed = true;
    switch (disposition) {
    case Disposition::OpenExisting:
    case Disposition::TruncateExisting:
        return openWith(base);
    case Disposition::CreateNew:
        existed = false;
        return openWith(base | O_CREAT | O_EXCL);
    case Disposition::CreateFresh: {
        existed = false;
        struct stat st;
        if (fstatat(directoryFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode)) {
                errno = EISDIR;
                return -1;
            }
            if (S_ISREG(st.st_mode) && sharing::IsHeldAt(directoryFd, name)) {
                errno = ETXTBSY; // another holder keeps it: as on Windows, it cannot be replaced
                return -1;
            }
            if (unlinkat(directoryFd, name.c_str(), 0) != 0 && errno != ENOENT)
                return -1;
        }
        return openWith(base | O_NOFOLLOW | O_CREAT | O_EXCL);
    }
    case Disposition::CreateAlways:
    case Disposition::OpenAlways: {
        int fd = openWith(base | O_CREAT | O_EXCL);
        if (fd >= 0) {
            existed = false;
            return fd;
        }
        if (errno != EEXIST)
            return fd;
        fd = openWith(base);
        if (fd < 0 && errno == ENOENT) { // removed in between: create it after all
            existed = false;
            fd = openWith(base | O_CREAT);
        }
        return fd;
    }
    }
    errno = EINVAL;
    return -1;
}

bool IsTransientLockFailure(int errnoValue) {
    return errnoValue == EAGAIN || errnoValue == EACCES;
}

/// Byte-range locks stay below the sharing marks: a range "to the end" ends there.
bool ClampRange(uint64_t offset, uint64_t& length) {
    if (offset >= sharing::kMarkBase) {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    if (length == 0 || length > sharing::kMarkBase - offset)
        length = sharing::kMarkBase - offset;
    return true;
}

struct flock RangeLock(short type, uint64_t offset, uint64_t length) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0;
    return lock;
}

} // namespace

File::File(File&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

File::~File() {
    close();
}

void File::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::optional<File> File::open(std::string_view productPath, Access access, ShareMode share, Disposition disposition) {
    return openNative(ToNativePath(productPath), access, share, disposition);
}

std::optional<File> File::openNative(const std::string& native, Access access, ShareMode share,
                                     Disposition disposition) {
    if (access == Access::Read && disposition == Disposition::OpenExisting)
        return openIn(AT_FDCWD, native, native, access, share, disposition, false);
    // What is written or created is reached without a link planted in a directory of its path.
    const ConfinedParent parent(native);
    if (!parent.isOpen())
        return std::nullopt;
    return openIn(parent.fd(), parent.name(), native, access, share, disposition, false);
}

std::optional<File> File::openNativeNoFollow(const std::string& native, Access access, ShareMode share,
                                             Disposition disposition) {
    return openIn(AT_FDCWD, native, native, access, share, disposition, true);
}

std::optional<File> File::openNoFollow(std::string_view productPath, Access access, ShareMode share) {
    return openNativeNoFollow(ToNativePath(productPath), access, share, Disposition::OpenExisting);
}

std::optional<File> File::openAt(int directoryFd, const std::string& name, Access access, ShareMode share,
                                 Disposition disposition) {
    return openIn(directoryFd, name, name, access, share, disposition, true);
}

std::optional<File> File::openIn(int directoryFd, const std::string& name, const std::string& shownPath, Access access,
                                 ShareMode share, Disposition disposition, bool regularOnly) {
    bool existed = false;
    const int fd = OpenDescriptor(directoryFd, name, access, disposition, regularOnly, existed);
    if (fd < 0) {
        if (errno == EEXIST)
            SetLastError(kErrorFileExists);
        else if (errno == ETXTBSY)
            SetLastError(kErrorSharingViolation);
        else if (errno == ELOOP || errno == ENXIO)
            SetLastError(kErrorNotSupported); // a link or a FIFO without a reader: not a file to open
        else if (directoryFd == AT_FDCWD || shownPath != name)
            SetLastErrorForPath(errno, shownPath);
        else
            SetLastErrorFromErrno();
        return std::nullopt;
    }
    File file(fd);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) { // a directory is no file to open
        SetLastError(kErrorAccessDenied);
        return std::nullopt;
    }
    if (regularOnly && !S_ISREG(st.st_mode)) {
        SetLastError(kErrorNotSupported);
        return std::nullopt;
    }
    // Opened without blocking so that a FIFO cannot hang the open; reads and writes block as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!sharing::Claim(fd, access, share))
        return std::nullopt;
    // Truncation waits for the sharing check: a refused open must not empty another holder's file.
    if (Truncates(disposition) && existed && ftruncate(fd, 0) != 0) {
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    const bool reportsExisting =
        existed && (disposition == Disposition::CreateAlways || disposition == Disposition::OpenAlways);
    SetLastError(reportsExisting ? kErrorAlreadyExists : kErrorSuccess);
    return file;
}

int64_t File::read(void* buffer, uint64_t size) {
    return TransferAll(size, false,
                       [&](uint64_t done) { return ::read(m_fd, static_cast<char*>(buffer) + done, size - done); });
}

int64_t File::readAt(void* buffer, uint64_t size, uint64_t offset) {
    return TransferAll(size, false, [&](uint64_t done) {
        return ::pread(m_fd, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
    });
}

int64_t File::write(const void* buffer, uint64_t size) {
    return TransferAll(
        size, true, [&](uint64_t done) { return ::write(m_fd, static_cast<const char*>(buffer) + done, size - done); });
}

int64_t File::writeAt(const void* buffer, uint64_t size, uint64_t offset) {
    return TransferAll(size, true, [&](uint64_t done) {
        return ::pwrite(m_fd, static_cast<const char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
    });
}

bool File::seek(uint64_t offset) {
    if (lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

int64_t File::position() const {
    const off_t position = lseek(m_fd, 0, SEEK_CUR);
    if (position < 0)
        SetLastErrorFromErrno();
    return position;
}

int64_t File::size() const {
    struct stat st;
    if (fstat(m_fd, &st) != 0) {
        SetLastErrorFromErrno();
        return -1;
    }
    return st.st_size;
}

bool File::truncate(uint64_t size) {
    if (ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

bool File::flush() {
    if (fsync(m_fd) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

bool File::lockRange(uint64_t offset, uint64_t length, bool exclusive, int waitMs) {
    if (!ClampRange(offset, length))
        return false;
    struct flock lock = RangeLock(exclusive ? F_WRLCK : F_RDLCK, offset, length);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (fcntl(m_fd, F_OFD_SETLK, &lock) == 0)
            return true;
        if (!IsTransientLockFailure(errno)) {
            SetLastErrorFromErrno();
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            SetLastError(kErrorLockViolation);
            return false;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

bool File::unlockRange(uint64_t offset, uint64_t length) {
    if (!ClampRange(offset, length))
        return false;
    struct flock lock = RangeLock(F_UNLCK, offset, length);
    if (fcntl(m_fd, F_OFD_SETLK, &lock) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

} // namespace platform
