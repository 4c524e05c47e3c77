// Replacing a file by a new one written beside it: the rules of a rewrite in place, kept by a rename.
#include "platform/FileSystem.h"

#include "platform/ConfinedPath.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/src/FileErrors.h"
#include "platform/src/FileSharing.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

/// Extended attributes that belong to a file's identity: Samba's DOS attributes and the access list.
constexpr const char* kKeptAttributes[] = {"user.DOSATTRIB", "system.posix_acl_access"};

bool Refuse(int errnoValue) {
    errno = errnoValue;
    SetLastErrorFromErrno(errnoValue);
    return false;
}

/// Whether the caller may write the file as it is: a rewrite in place would have to open it so.
bool MayWrite(const std::string& target, const struct stat& facts) {
    if (S_ISDIR(facts.st_mode) || (facts.st_mode & kWriteBits) == 0) // read-only, as on Windows
        return Refuse(EACCES);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return Refuse(errno == EROFS ? EROFS : EACCES);
    if (sharing::IsHeld(target))
        return Refuse(EBUSY);
    return true;
}

/// A file system without owners of its own (a share mounted for one account) cannot give a file away.
bool NotAllowed(int errnoValue) {
    return errnoValue == EPERM || errnoValue == ENOTSUP;
}

bool CopyAttribute(const std::string& target, int fd, const char* name) {
    char value[65536];
    const ssize_t size = ::getxattr(target.c_str(), name, value, sizeof value);
    if (size < 0)
        return errno == ENODATA || errno == ENOTSUP;
    return ::fsetxattr(fd, name, value, static_cast<size_t>(size), 0) == 0 || errno == ENOTSUP;
}

/// Gives the new file the owner, group, mode and attributes of the old. Only a privileged caller may
/// give a file away: otherwise the caller stays its owner (and keeps the group where it may), and a
/// set-id bit that would now hand out the caller's identity is dropped.
bool TakeOverIdentity(const std::string& target, const struct stat& old, int fd) {
    mode_t mode = old.st_mode & 07777;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (!NotAllowed(errno))
            return false;
        mode &= ~S_ISUID;
        if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            if (!NotAllowed(errno))
                return false;
            mode &= ~S_ISGID;
        }
    }
    if (::fchmod(fd, mode) != 0)
        return false;
    for (const char* name : kKeptAttributes) {
        if (!CopyAttribute(target, fd, name))
            return false;
    }
    return true;
}

} // namespace

bool ReplaceFileNative(const std::string& replacement, const std::string& target) {
    struct stat old;
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (!existed && errno != ENOENT)
        return Refuse(errno);
    if (existed && !MayWrite(target, old))
        return false;
    const int fd = ::open(replacement.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorForPath(errno, replacement);
        return false;
    }
    struct stat fresh;
    bool ok = ::fstat(fd, &fresh) == 0;
    if (ok && !S_ISREG(fresh.st_mode)) {
        ok = false;
        errno = EINVAL;
    }
    ok = ok && (!existed || TakeOverIdentity(target, old, fd));
    const int failure = errno;
    ::close(fd);
    if (!ok)
        return Refuse(failure);
    const ConfinedParent fromParent(replacement);
    const ConfinedParent toParent(target);
    if (!fromParent.isOpen() || !toParent.isOpen())
        return false;
    if (::renameat(fromParent.fd(), fromParent.name(), toParent.fd(), toParent.name()) != 0) {
        SetLastErrorForPath(errno, target);
        return false;
    }
    return true;
}

bool ReplaceFile(std::string_view replacement, std::string_view target) {
    return ReplaceFileNative(ToNativePath(replacement), ToNativePath(target));
}

} // namespace platform
