// Component-wise opening below a share.
#include "platform/ConfinedPath.h"

#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Where the share ends in a native path below the UNC root; npos for any other path.
std::size_t ShareEnd(const std::string& native) {
    // ShareEnd finds where the share part of a native path ends. Take the path root +
    // "/host/share/dir": host is the slash after "host", and the result is the slash before "dir".
    // A path that stops at the share, or has no host part, gets npos because the last find fails.
    const std::string root = UncRoot();
    if (native.compare(0, root.size(), root) != 0 || native.size() <= root.size() || native[root.size()] != '/')
        return std::string::npos;
    const std::size_t host = native.find('/', root.size() + 1);
    if (host == std::string::npos)
        return std::string::npos;
    return native.find('/', host + 1);
}

int FailWith(int error) {
    // Lookup errors become path-not-found. That includes ELOOP, which O_NOFOLLOW gives for a link
    // below the share. Every failure returns -1.
    SetLastError(error == ELOOP || error == ENOTDIR || error == ENOENT ? kErrorPathNotFound : ErrorFromErrno(error));
    return -1;
}

} // namespace

int OpenConfinedDirectory(const std::string& nativeDirectory) {
    const std::size_t share = ShareEnd(nativeDirectory);
    // The prefix up to the share is opened in one call, and links there are followed. A path
    // outside any UNC share is opened whole, and the loop below does not run.
    const std::string trusted = share == std::string::npos ? nativeDirectory : nativeDirectory.substr(0, share);
    int fd = open(trusted.empty() ? "/" : trusted.c_str(), kDirectoryFlags);
    if (fd < 0)
        return FailWith(errno);
    // Here start always points at the slash that comes before the next component.
    for (std::size_t start = share; start != std::string::npos && start < nativeDirectory.size();) {
        const std::size_t end = nativeDirectory.find('/', start + 1);
        const std::string name = nativeDirectory.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        start = end;
        if (name.empty() || name == ".")
            continue;
        // A ".." component is refused, so the walk can never climb back above the share.
        if (name == "..") {
            close(fd);
            return FailWith(ENOENT);
        }
        const int next = openat(fd, name.c_str(), kDirectoryFlags | O_NOFOLLOW);
        // The error code is saved before close, which can change errno.
        const int error = errno;
        close(fd);
        if (next < 0)
            return FailWith(error);
        fd = next;
    }
    return fd;
}

// Trailing slashes are stripped, but "/" itself is kept. For example, "a/b/" gives name "b" and
// parent "a", "b" gives parent ".", and "/x" gives parent "/".
int OpenConfinedParent(const std::string& nativePath, std::string& name) {
    std::string path = nativePath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        name = path;
        return OpenConfinedDirectory(".");
    }
    name = path.substr(slash + 1);
    return OpenConfinedDirectory(slash == 0 ? "/" : path.substr(0, slash));
}

bool IsConfinedPath(const std::string& nativePath) {
    std::string path = nativePath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t share = ShareEnd(path);
    // The path counts as below the share only when it names a component past the share. Only then
    // is the last component looked at without following links, and a symbolic link there makes the
    // path unconfined.
    const bool belowShare = share != std::string::npos && share < path.size();
    const ConfinedParent parent(path);
    struct stat st;
    return parent.isOpen() && fstatat(parent.fd(), parent.name(), &st, belowShare ? AT_SYMLINK_NOFOLLOW : 0) == 0 &&
           !(belowShare && S_ISLNK(st.st_mode));
}

ConfinedParent::~ConfinedParent() {
    if (m_fd >= 0) {
        // errno is restored so that closing the descriptor does not overwrite the error from the
        // call that failed.
        const int error = errno;
        close(m_fd);
        errno = error;
    }
}

} // namespace platform
