// Whole-file and directory operations on product paths: existence, delete, move, copy, directories,
// attributes, times, disk space and the process's standard directories.
#include "platform/FileSystem.h"
#include "platform/ConfinedPath.h"
#include "platform/CopyOffload.h"

#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/src/FileCopy.h"
#include "platform/src/FileErrors.h"
#include "platform/src/FileFacts.h"
#include "platform/src/FileSharing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

bool IsReadOnlyMode(mode_t mode) {
    return (mode & kWriteBits) == 0;
}

bool Fail(uint32_t error) {
    SetLastError(error);
    return false;
}

bool FailForPath(const std::string& nativePath) {
    SetLastErrorForPath(errno, nativePath);
    return false;
}

/// Copies the rest of `from` into `to`: copy_file_range where the kernel can, else read and write.
bool CopyContent(int from, int to) {
    for (;;) {
        const OffloadStep step = CopyOffloadStep(from, nullptr, to, nullptr, std::size_t{1} << 30);
        if (step.kind == OffloadStep::Failed)
            return false;
        if (step.kind == OffloadStep::Unavailable)
            break;
        if (step.bytes == 0)
            return true;
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::write(to, buffer.data() + put, static_cast<std::size_t>(got - put));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            put += n;
        }
    }
}

/// Copies "user.DOSATTRIB" along, so hidden and system files stay so.
void CopyDosAttributes(int from, int to) {
    char value[256];
    const ssize_t length = fgetxattr(from, "user.DOSATTRIB", value, sizeof value);
    if (length > 0)
        fsetxattr(to, "user.DOSATTRIB", value, static_cast<std::size_t>(length), 0);
}

/// The native target of a move. When the target names the source itself in another case, the
/// move is a change of case: the target is the source's directory with the name as written.
std::string MoveTarget(const std::string& nativeFrom, const struct stat& from, std::string_view productTo) {
    std::string nativeTo = ToNativePath(productTo);
    struct stat to;
    if (lstat(nativeTo.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
        std::string literal = ToNativePathLiteral(NameOf(productTo));
        std::string directory = NativeParent(nativeTo);
        nativeTo = directory == "/" ? "/" + literal : directory + "/" + literal;
        if (nativeTo == nativeFrom)
            return nativeFrom;
    }
    return nativeTo;
}

} // namespace

bool IsFileInUse(std::string_view productPath) {
    return sharing::IsHeld(ToNativePath(productPath));
}

bool FileExists(std::string_view productPath) {
    struct stat st;
    return stat(ToNativePath(productPath).c_str(), &st) == 0;
}

bool DirectoryExists(std::string_view productPath) {
    struct stat st;
    return stat(ToNativePath(productPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSymbolicLink(std::string_view productPath) {
    struct stat st;
    return lstat(ToNativePath(productPath).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<FileInfo> GetFileInfo(std::string_view productPath) {
    const std::string native = ToNativePath(productPath);
    auto info = ReadFileInfo(native);
    if (!info)
        SetLastErrorForPath(errno, native);
    return info;
}

bool DeleteFile(std::string_view productPath) {
    const std::string native = ToNativePath(productPath);
    struct stat st;
    if (lstat(native.c_str(), &st) != 0)
        return FailForPath(native);
    if (S_ISDIR(st.st_mode))
        return Fail(kErrorAccessDenied);
    if (!S_ISLNK(st.st_mode) && IsReadOnlyMode(st.st_mode))
        return Fail(kErrorAccessDenied); // read-only files must be made writable first, as on Windows
    if (sharing::IsHeld(native))
        return Fail(kErrorSharingViolation);
    const ConfinedParent parent(native);
    if (!parent.isOpen())
        return false;
    if (unlinkat(parent.fd(), parent.name(), 0) != 0)
        return FailForPath(native);
    return true;
}

bool DeleteFileAt(int directoryFd, const std::string& name) {
    struct stat st;
    if (fstatat(directoryFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FailForPath(name);
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && IsReadOnlyMode(st.st_mode)))
        return Fail(kErrorAccessDenied);
    if (sharing::IsHeldAt(directoryFd, name))
        return Fail(kErrorSharingViolation);
    if (unlinkat(directoryFd, name.c_str(), 0) != 0)
        return FailForPath(name);
    return true;
}

bool MoveFile(std::string_view from, std::string_view to, bool replaceExisting) {
    const std::string nativeFrom = ToNativePath(from);
    struct stat source;
    if (lstat(nativeFrom.c_str(), &source) != 0)
        return FailForPath(nativeFrom);
    if (!S_ISDIR(source.st_mode) && sharing::IsHeld(nativeFrom))
        return Fail(kErrorSharingViolation);
    const std::string nativeTo = MoveTarget(nativeFrom, source, to);
    if (nativeTo == nativeFrom)
        return true;
    struct stat target;
    const bool targetExists = lstat(nativeTo.c_str(), &target) == 0;
    if (targetExists) {
        if (!replaceExisting)
            return Fail(kErrorAlreadyExists);
        if (S_ISDIR(target.st_mode) || IsReadOnlyMode(target.st_mode))
            return Fail(kErrorAccessDenied);
        if (sharing::IsHeld(nativeTo))
            return Fail(kErrorSharingViolation);
    }
    const ConfinedParent fromParent(nativeFrom);
    const ConfinedParent toParent(nativeTo);
    if (!fromParent.isOpen() || !toParent.isOpen())
        return false;
    int result = renameat2(fromParent.fd(), fromParent.name(), toParent.fd(), toParent.name(),
                           replaceExisting ? 0 : RENAME_NOREPLACE);
    if (result != 0 && !replaceExisting && (errno == EINVAL || errno == ENOSYS)) // no RENAME_NOREPLACE here
        result = renameat(fromParent.fd(), fromParent.name(), toParent.fd(), toParent.name());
    if (result == 0)
        return true;
    if (errno == EEXIST)
        return Fail(kErrorAlreadyExists);
    if (errno == EXDEV && S_ISREG(source.st_mode)) { // another volume: copy, then remove the source
        if (!CopyNativeFile(nativeFrom, nativeTo, !replaceExisting))
            return false;
        if (unlink(nativeFrom.c_str()) != 0) {
            const int error = errno;
            unlink(nativeTo.c_str());
            SetLastErrorFromErrno(error);
            return false;
        }
        return true;
    }
    return FailForPath(errno == ENOENT ? nativeTo : nativeFrom);
}

bool CopyFile(std::string_view from, std::string_view to, bool failIfExists) {
    return CopyNativeFile(ToNativePath(from), ToNativePath(to), failIfExists);
}

bool CopyNativeFile(const std::string& from, const std::string& to, bool failIfExists) {
    // Both ends go through File::open, so that a held source or target is refused with 32 and a
    // copy onto the source itself cannot empty it. A FIFO or device is no file to copy.
    auto source = File::openNativeNoFollow(from, Access::Read, ShareMode::ShareAll, Disposition::OpenExisting);
    if (!source && GetLastError() == kErrorNotSupported) {
        struct stat st; // a link to a file copies the file, as on Windows; nothing else is opened
        if (stat(from.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            source = File::openNative(from, Access::Read, ShareMode::ShareAll, Disposition::OpenExisting);
    }
    return source && CopyOpenFile(*source, to, failIfExists);
}

bool CopyOpenFile(File& source, const std::string& to, bool failIfExists) {
    // The target's last component is never followed: a link planted there is not written through.
    auto target = File::openNativeNoFollow(to, Access::Write, ShareMode::ShareNone,
                                           failIfExists ? Disposition::CreateNew : Disposition::CreateAlways);
    if (!target)
        return false;
    struct stat st;
    if (fstat(source.fd(), &st) != 0 || !CopyContent(source.fd(), target->fd())) {
        const int error = errno;
        target->close();
        unlink(to.c_str()); // no half copy is left looking like a whole one
        SetLastErrorFromErrno(error);
        return false;
    }
    CopyDosAttributes(source.fd(), target->fd());
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (futimens(target->fd(), times) != 0 || fchmod(target->fd(), KeptMode(st, target->fd())) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    SetLastError(kErrorSuccess);
    return true;
}

mode_t KeptMode(const struct stat& source, int targetFd) {
    mode_t mode = source.st_mode & 07777;
    struct stat target;
    // Set-user-ID and set-group-ID travel only with their owner: a copy made by root must not turn a
    // user's program into root's.
    if (fstat(targetFd, &target) != 0 || target.st_uid != source.st_uid)
        mode &= ~S_ISUID;
    if (fstat(targetFd, &target) != 0 || target.st_gid != source.st_gid)
        mode &= ~S_ISGID;
    return mode;
}

bool CreateDirectory(std::string_view productPath) {
    const std::string native = ToNativePath(productPath);
    const ConfinedParent parent(native);
    if (!parent.isOpen())
        return false;
    if (mkdirat(parent.fd(), parent.name(), 0777) == 0)
        return true;
    if (errno == EEXIST)
        return Fail(kErrorAlreadyExists);
    if (errno == ENOENT)
        return Fail(kErrorPathNotFound);
    return FailForPath(native);
}

bool CreateDirectories(std::string_view productPath) {
    const std::string native = ToNativePath(productPath);
    // A host and a share are never created: they are the network's, not ours.
    std::size_t fixed = 0;
    if (IsUncPath(productPath)) {
        const std::size_t host = native.find('/', UncRoot().size() + 1);
        fixed = host == std::string::npos ? native.size() : native.find('/', host + 1);
        if (fixed == std::string::npos)
            fixed = native.size();
        struct stat st;
        if (stat(native.substr(0, fixed).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return Fail(kErrorBadNetPath);
    }
    for (std::size_t end = fixed; end != std::string::npos && end < native.size();) {
        end = native.find('/', end + 1);
        const std::string level = native.substr(0, end);
        if (level.empty() || level == "/")
            continue;
        if (mkdir(level.c_str(), 0777) == 0)
            continue;
        const int error = errno;
        struct stat st;
        if (error == EEXIST && stat(level.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        if (error == EEXIST) // a file stands where a directory should be
            return Fail(end == std::string::npos ? kErrorAlreadyExists : kErrorPathNotFound);
        SetLastErrorForPath(error, level);
        return false;
    }
    SetLastError(kErrorSuccess);
    return true;
}

bool RemoveDirectory(std::string_view productPath) {
    const std::string native = ToNativePath(productPath);
    const ConfinedParent parent(native);
    if (!parent.isOpen())
        return false;
    if (unlinkat(parent.fd(), parent.name(), AT_REMOVEDIR) == 0)
        return true;
    const int error = errno;
    struct stat st;
    if (error == ENOTEMPTY || error == EEXIST)
        return Fail(kErrorDirNotEmpty);
    if (error == ENOTDIR && lstat(native.c_str(), &st) == 0)
        return Fail(kErrorDirectory);
    SetLastErrorForPath(error, native);
    return false;
}

uint32_t GetFileAttributes(std::string_view productPath) {
    const std::string native = ToNativePath(productPath);
    struct stat st;
    if (stat(native.c_str(), &st) != 0) {
        SetLastErrorForPath(errno, native);
        return kInvalidAttributes;
    }
    return AttributesOf(native, st.st_mode);
}

namespace {

// Closes a descriptor when the scope ends.
struct ClosedAtEnd {
    int fd;
    ~ClosedAtEnd() {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

bool SetFileAttributes(std::string_view productPath, uint32_t attributes) {
    if (attributes == kInvalidAttributes)
        return Fail(kErrorInvalidParameter);
    const std::string native = ToNativePath(productPath);
    // Everything below acts on the entry this descriptor holds: a link swapped in after the look is
    // never followed.
    const ConfinedParent parent(native);
    if (!parent.isOpen())
        return false;
    const int fd = openat(parent.fd(), parent.name(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return FailForPath(native);
    const ClosedAtEnd held{fd};
    struct stat st;
    if (fstat(fd, &st) != 0)
        return FailForPath(native);
    // A link's own flags are all it has here: what it names is never made writable or read-only
    // through it (a link planted where a check-out file was must not open a root-owned file).
    if (S_ISLNK(st.st_mode))
        return true;
    const std::string entry = "/proc/self/fd/" + std::to_string(fd);
    const bool isDirectory = S_ISDIR(st.st_mode);
    const bool wantReadOnly = attributes & kAttributeReadOnly;
    const uint32_t kept = attributes & (kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive);
    const auto stored = ReadDosAttributes(entry);
    const uint32_t storedBits = stored.value_or(0) & ~kAttributeDirectory;
    // A file's read-only flag alone needs no attribute; a directory's lives nowhere else.
    const uint32_t needsAttribute = isDirectory ? kept : kept & ~kAttributeReadOnly;
    const bool writeDos = stored ? storedBits != kept : needsAttribute != 0;

    // A directory without write permission could not take new files, which the read-only flag of a
    // Windows directory never meant: for directories the flag lives in "user.DOSATTRIB" only.
    mode_t mode = st.st_mode & 07777;
    if (!isDirectory)
        mode = wantReadOnly ? mode & ~kWriteBits : (IsReadOnlyMode(mode) ? mode | S_IWUSR : mode);
    const mode_t original = st.st_mode & 07777;
    if (writeDos) {
        // Writing the extended attribute needs write permission for the moment.
        if (IsReadOnlyMode(original) && chmod(entry.c_str(), original | S_IWUSR) != 0)
            return FailForPath(native);
        if (!WriteDosAttributes(entry, kept | (isDirectory ? uint32_t{kAttributeDirectory} : 0u))) {
            const int error = errno;
            chmod(entry.c_str(), original);
            SetLastErrorFromErrno(error);
            return false;
        }
    }
    if ((writeDos && IsReadOnlyMode(original)) || mode != original) {
        if (chmod(entry.c_str(), mode) != 0)
            return FailForPath(native);
    }
    return true;
}

bool SetFileTimes(std::string_view productPath, const FileTime* creation, const FileTime* lastAccess,
                  const FileTime* lastWrite) {
    (void)creation; // Linux keeps a birth time but offers no way to set it
    const std::string native = ToNativePath(productPath);
    auto toTimespec = [](const FileTime* time) {
        struct timespec spec = {};
        if (time) {
            spec.tv_sec = time->seconds;
            spec.tv_nsec = time->nanoseconds;
        } else {
            spec.tv_nsec = UTIME_OMIT;
        }
        return spec;
    };
    const struct timespec times[2] = {toTimespec(lastAccess), toTimespec(lastWrite)};
    if (utimensat(AT_FDCWD, native.c_str(), times, 0) != 0)
        return FailForPath(native);
    return true;
}

bool GetDiskSpace(std::string_view productPath, uint64_t* freeBytes, uint64_t* totalBytes) {
    const std::string native = ToNativePath(productPath);
    struct statvfs vfs;
    if (statvfs(native.c_str(), &vfs) != 0)
        return FailForPath(native);
    if (freeBytes)
        *freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize; // what this user may still fill
    if (totalBytes)
        *totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    return true;
}

std::string TempDirectory() {
    const char* value = std::getenv("TMPDIR");
    std::string directory = ToProductPath(value && *value ? value : "/tmp");
    if (directory.back() != '\\')
        directory += '\\';
    return directory;
}

std::string WorkingDirectory() {
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), std::free);
    if (!cwd) {
        SetLastErrorFromErrno();
        return {};
    }
    return ToProductPath(cwd.get());
}

} // namespace platform
