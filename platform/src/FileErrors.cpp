// Error numbers of failed file-system calls.
#include "platform/src/FileErrors.h"

#include "platform/LastError.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

// Trailing slashes go first while the root keeps its one, so "/a/b/" yields "/a", "/a" yields "/"
// and "a/" yields ".".
std::string NativeParent(const std::string& nativePath) {
    std::string path = nativePath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t last = path.rfind('/');
    if (last == std::string::npos)
        return ".";
    return last == 0 ? "/" : path.substr(0, last);
}

uint32_t SetLastErrorForPath(int errnoValue, const std::string& nativePath) {
    // A missing name is told apart by whether its parent is a directory; stat follows links, so a
    // parent that links to a directory counts as existing.
    if (errnoValue == ENOENT) {
        struct stat st;
        const bool directoryExists = stat(NativeParent(nativePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        SetLastError(directoryExists ? kErrorFileNotFound : kErrorPathNotFound);
        return GetLastError();
    }
    return SetLastErrorFromErrno(errnoValue);
}

} // namespace platform
