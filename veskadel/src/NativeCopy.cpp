// File copies and deletions on native paths.
#include "veskadel/src/NativeCopy.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"

#include <sys/stat.h>
#include <unistd.h>

namespace veskadel {

bool CopyFileNative(const std::string& from, const std::string& to) {
    return platform::CopyNativeFile(from, to, false);
}

bool DeleteFileNative(const std::string& path) {
    struct stat st;
    // lstat examines a symbolic link itself, not its target. Only a regular file lacking the
    // owner's write bit is changed, and its other mode bits are kept.
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
    if (unlink(path.c_str()) == 0)
        return true;
    platform::SetLastErrorFromErrno();
    return false;
}

} // namespace veskadel
