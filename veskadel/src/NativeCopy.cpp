// File copies and deletions on native paths.
#include "veskadel/src/NativeCopy.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace veskadel {

namespace {

constexpr const char* kDosAttributes = "user.DOSATTRIB";

bool CopyContent(int from, int to) {
    for (;;) {
        const ssize_t n = copy_file_range(from, nullptr, to, nullptr, size_t{1} << 30, 0);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        if (n == 0)
            return true;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return false;
        break;
    }
    std::vector<char> buffer(size_t{1} << 20);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = write(to, buffer.data() + put, static_cast<size_t>(got - put));
            if (n < 0 && errno != EINTR)
                return false;
            put += n > 0 ? n : 0;
        }
    }
}

/// The hidden, system and archive flags travel with the file where the file system keeps them.
void CopyDosAttributes(int from, int to) {
    char value[256];
    const ssize_t length = fgetxattr(from, kDosAttributes, value, sizeof value);
    if (length > 0)
        (void)fsetxattr(to, kDosAttributes, value, static_cast<size_t>(length), 0);
}

} // namespace

bool CopyFileNative(const std::string& from, const std::string& to) {
    using platform::Access;
    using platform::Disposition;
    using platform::ShareMode;
    auto source = platform::File::openNative(from, Access::Read, ShareMode::ShareAll, Disposition::OpenExisting);
    if (!source)
        return false;
    auto target = platform::File::openNative(to, Access::Write, ShareMode::ShareNone, Disposition::CreateAlways);
    if (!target)
        return false;
    struct stat st;
    bool ok = fstat(source->fd(), &st) == 0 && CopyContent(source->fd(), target->fd());
    if (ok) {
        CopyDosAttributes(source->fd(), target->fd());
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = futimens(target->fd(), times) == 0 && fchmod(target->fd(), st.st_mode & 07777) == 0;
    }
    if (ok)
        return true;
    const int error = errno;
    target->close();
    unlink(to.c_str()); // no half copy is left looking like a whole one
    platform::SetLastErrorFromErrno(error);
    return false;
}

bool DeleteFileNative(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
    if (unlink(path.c_str()) == 0)
        return true;
    platform::SetLastErrorFromErrno();
    return false;
}

} // namespace veskadel
