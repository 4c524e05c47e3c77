// The physical walk of directory trees: entries examined with lstat, directories opened relative to
// their parent with O_NOFOLLOW, mounted file systems left alone.
#include "platform/TreeWalk.h"

#include "platform/ConfinedPath.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/src/FileCopy.h"
#include "platform/src/FileFacts.h"
#include "platform/src/FileSharing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Regular files, directories and symbolic links each get their own kind. Sockets, FIFOs and
// devices all fall to Special.
EntryKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISDIR(mode))
        return EntryKind::Directory;
    if (S_ISLNK(mode))
        return EntryKind::SymbolicLink;
    return EntryKind::Special;
}

/// True when the directory is the root of a mount: another device, or a bind mount of the same one.
bool IsMountRoot(int directoryFd, const std::string& name, dev_t rootDevice, const struct stat& facts) {
    // A different device always means a separate mount. A bind mount of the same device keeps the
    // same st_dev, so statx's mount-root attribute is asked instead. It counts only when the mask
    // says the kernel reports it. A failed statx treats the directory as no mount root.
    if (facts.st_dev != rootDevice)
        return true;
    struct statx st;
    if (statx(directoryFd, name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &st) != 0)
        return false;
    return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// Walk makes one depth-first pass: enter before a directory's children, leave after. m_stopped
// records a Stop from the visitor. m_failure holds the errno of the last directory that could not
// be opened or read to its end, so a later failure overwrites an earlier one.
class Walk {
public:
    // Only references to options and visitor are kept, so both must outlive the Walk. rootDevice
    // is the root's st_dev, used to spot mounts.
    Walk(const WalkOptions& options, const TreeVisitor& visitor, dev_t rootDevice)
        : m_options(options), m_visitor(visitor), m_rootDevice(rootDevice) {}

    /// Visits one entry and, for a directory, what it holds. False when the walk is to stop.
    bool visit(TreeEntry& entry) {
        // Without an enter callback, every entry continues.
        const WalkAction action = m_visitor.enter ? m_visitor.enter(entry) : WalkAction::Continue;
        if (action == WalkAction::Stop)
            return stop();
        // Non-directories end here, so leave is called only for directories.
        if (entry.kind != EntryKind::Directory)
            return true;
        bool listed = false;
        // Children are read only when enter returned Continue, the directory is not a mount root
        // under stayOnFileSystem, and it is the root or recursive is set. Any other action still
        // reaches leave, with listed false.
        if (action == WalkAction::Continue && !(entry.otherFileSystem && m_options.stayOnFileSystem) &&
            (entry.depth == 0 || m_options.recursive)) {
            // list returns false only when a nested visit stopped, so an unreadable directory does
            // not end the walk.
            if (!list(entry, listed))
                return false;
        }
        if (m_visitor.leave && m_visitor.leave(entry, listed) == WalkAction::Stop)
            return stop();
        return true;
    }

    bool stopped() const { return m_stopped; }
    int failure() const { return m_failure; }

private:
    // Returning false makes every enclosing list loop break, so the whole recursion unwinds.
    bool stop() {
        m_stopped = true;
        return false;
    }

    /// Reads a directory's entries and visits them; `listed` tells whether it was read to its end.
    bool list(const TreeEntry& directory, bool& listed) {
        // Only the root may be reached through a link, and only with followRoot. Every deeper
        // directory is opened with O_NOFOLLOW.
        const bool follow = directory.depth == 0 && m_options.followRoot;
        const int fd = openat(directory.directoryFd, directory.name.c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
        struct stat opened;
        // The opened directory must be the same device and inode that was examined. If a link was
        // swapped in, O_NOFOLLOW fails the open. The directory is then skipped, counted as a
        // failure and reported as not listed, but the walk goes on.
        if (fd < 0 || fstat(fd, &opened) != 0 || opened.st_dev != directory.facts.st_dev ||
            opened.st_ino != directory.facts.st_ino) {
            // Replaced since it was examined (by a link, say): what stands there now is not entered.
            m_failure = fd < 0 ? errno : ENOENT;
            if (fd >= 0)
                close(fd);
            return true;
        }
        // On success the stream owns fd and closedir releases it. On failure fd is closed here.
        DIR* stream = fdopendir(fd);
        if (!stream) {
            m_failure = errno;
            close(fd);
            return true;
        }
        // Names first, visits after: a visitor that removes entries must not disturb the reading.
        std::vector<std::string> names;
        // readdir returns null both at the end and on error, so errno is cleared before each call
        // to tell the two apart.
        errno = 0;
        while (const dirent* found = readdir(stream)) {
            if (std::strcmp(found->d_name, ".") != 0 && std::strcmp(found->d_name, "..") != 0)
                names.emplace_back(found->d_name);
            errno = 0;
        }
        const int readError = errno;
        bool going = true;
        for (const std::string& name : names) {
            TreeEntry child;
            // Every child shares the stream's descriptor. It stays valid only until closedir after
            // this loop.
            child.directoryFd = dirfd(stream);
            child.name = name;
            // Children are examined without following links, so a link is reported as SymbolicLink
            // and never as its target.
            if (fstatat(child.directoryFd, name.c_str(), &child.facts, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // removed while the directory was read
            // For example, root "/" and child "etc" give "/etc" rather than "//etc". A depth-one
            // child's relative path is just its name, such as "a", then "a/b" below it.
            child.nativePath = directory.nativePath == "/" ? "/" + name : directory.nativePath + "/" + name;
            child.relativePath = directory.relativePath.empty() ? name : directory.relativePath + "/" + name;
            child.kind = KindOf(child.facts.st_mode);
            child.depth = directory.depth + 1;
            child.otherFileSystem = child.kind == EntryKind::Directory &&
                                    IsMountRoot(child.directoryFd, name, m_rootDevice, child.facts);
            // A child directory is listed while this stream is still open, so open descriptors
            // grow with depth.
            if (!visit(child)) {
                going = false;
                break;
            }
        }
        closedir(stream);
        // Names read before an error are still visited. The error is recorded and the directory
        // reported as not listed.
        if (readError != 0)
            m_failure = readError;
        listed = readError == 0;
        return going;
    }

    const WalkOptions& m_options;
    const TreeVisitor& m_visitor;
    dev_t m_rootDevice;
    bool m_stopped = false;
    int m_failure = 0;
};

/// The parent directory and last component of a native path ("/" is "." in "/").
void SplitRoot(std::string path, std::string& parent, std::string& name) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (path == "/") {
        parent = "/";
        name = ".";
    } else if (slash == std::string::npos) {
        parent = ".";
        name = path;
    } else {
        parent = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

} // namespace

// The root's parent is opened through OpenConfinedDirectory and the root examined there. Missing
// means the root could not be examined. Stopped means the visitor stopped, and takes precedence
// over failures. Incomplete sets the last error from the recorded failure. Complete sets success.
WalkResult WalkTree(const std::string& nativeRoot, const WalkOptions& options, const TreeVisitor& visitor) {
    if (nativeRoot.empty()) {
        SetLastError(kErrorPathNotFound);
        return WalkResult::Missing;
    }
    std::string parent;
    TreeEntry root;
    SplitRoot(nativeRoot, parent, root.name);
    // A link planted in a directory above the root would carry a removal out of the tree.
    const int parentFd = OpenConfinedDirectory(parent);
    const int rootFlags = options.followRoot ? 0 : AT_SYMLINK_NOFOLLOW;
    if (parentFd < 0 || fstatat(parentFd, root.name.c_str(), &root.facts, rootFlags) != 0) {
        // When the parent could not be opened, no last error is set here. ENOENT maps to
        // file-not-found; ENOTDIR, a non-directory component, maps to path-not-found.
        if (parentFd >= 0) {
            SetLastError(errno == ENOENT ? kErrorFileNotFound
                         : errno == ENOTDIR ? kErrorPathNotFound
                                            : ErrorFromErrno(errno));
            close(parentFd);
        }
        return WalkResult::Missing;
    }
    // The root's descriptor is its parent, so RemoveTreeEntry can unlink the root itself by name.
    root.directoryFd = parentFd;
    root.nativePath = nativeRoot;
    // Trimmed as in SplitRoot, so child paths never gain a doubled slash.
    while (root.nativePath.size() > 1 && root.nativePath.back() == '/')
        root.nativePath.pop_back();
    root.kind = KindOf(root.facts.st_mode);
    Walk walk(options, visitor, root.facts.st_dev);
    // The return value is not needed: stopped() and failure() carry the outcome.
    walk.visit(root);
    close(parentFd);
    if (walk.stopped())
        return WalkResult::Stopped;
    if (walk.failure() != 0) {
        SetLastErrorFromErrno(walk.failure());
        return WalkResult::Incomplete;
    }
    SetLastError(kErrorSuccess);
    return WalkResult::Complete;
}

uint32_t EntryAttributes(const TreeEntry& entry) {
    return AttributesOf(entry.nativePath, entry.facts.st_mode);
}

bool RemoveTreeEntry(const TreeEntry& entry, bool clearReadOnly) {
    if (entry.kind == EntryKind::Directory) {
        // Directories are removed only when empty. Both ENOTEMPTY and EEXIST report not-empty.
        if (unlinkat(entry.directoryFd, entry.name.c_str(), AT_REMOVEDIR) == 0)
            return true;
        SetLastError(errno == ENOTEMPTY || errno == EEXIST ? kErrorDirNotEmpty : ErrorFromErrno(errno));
        return false;
    }
    if (entry.kind == EntryKind::File) {
        // If the open fails, the sharing and read-only checks are skipped and the unlink below is
        // tried anyway.
        const int fd = openat(entry.directoryFd, entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            const bool held = sharing::ForbidsWriting(fd);
            // Read-only means no write bit for anyone. Mode 0444 is read-only, and with
            // clearReadOnly it becomes 0644.
            const bool readOnly = (entry.facts.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
            const bool cleared = !readOnly || (clearReadOnly && fchmod(fd, (entry.facts.st_mode & 07777) | S_IWUSR) == 0);
            close(fd);
            // A held file is refused even if its mode was already changed above. That change is
            // not undone.
            if (held) {
                SetLastError(kErrorSharingViolation);
                return false;
            }
            if (!cleared) {
                SetLastError(kErrorAccessDenied); // read-only files must be made writable first, as on Windows
                return false;
            }
        }
    }
    // Links, special files and files that could not be opened come straight here.
    if (unlinkat(entry.directoryFd, entry.name.c_str(), 0) == 0)
        return true;
    SetLastErrorFromErrno();
    return false;
}

std::optional<File> OpenTreeFile(const TreeEntry& entry, FileInfo& facts) {
    auto file = File::openAt(entry.directoryFd, entry.name, Access::Read, ShareMode::ShareAll,
                             Disposition::OpenExisting);
    if (!file)
        return std::nullopt;
    auto info = ReadOpenFileInfo(file->fd(), entry.nativePath);
    if (!info) {
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    facts = *info;
    return file;
}

bool CopyTreeEntry(const TreeEntry& entry, const std::string& nativeTarget, bool failIfExists) {
    struct stat existing;
    // lstat sees a link at the target itself, not what it points to.
    const bool targetExists = lstat(nativeTarget.c_str(), &existing) == 0;
    if (targetExists && failIfExists) {
        SetLastError(kErrorFileExists);
        return false;
    }
    if (entry.kind == EntryKind::SymbolicLink) {
        char text[PATH_MAX];
        const ssize_t length = readlinkat(entry.directoryFd, entry.name.c_str(), text, sizeof text);
        // A result filling the whole buffer may be truncated, so it is refused as ENAMETOOLONG,
        // keeping room for the terminator.
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
            SetLastErrorFromErrno(length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        text[length] = '\0';
        // symlink does not replace, so an existing non-directory is removed first. An existing
        // directory is left, and symlink then fails.
        if (targetExists && !S_ISDIR(existing.st_mode) && unlink(nativeTarget.c_str()) != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        if (symlink(text, nativeTarget.c_str()) == 0)
            return true;
        SetLastErrorFromErrno();
        return false;
    }
    if (entry.kind != EntryKind::File) {
        SetLastError(kErrorNotSupported);
        return false;
    }
    // A link standing at the target is replaced by the copy, not written through.
    if (targetExists && S_ISLNK(existing.st_mode) && unlink(nativeTarget.c_str()) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    auto source = File::openAt(entry.directoryFd, entry.name, Access::Read, ShareMode::ShareAll,
                               Disposition::OpenExisting);
    return source && CopyOpenFile(*source, nativeTarget, failIfExists);
}

} // namespace platform
