// Directory sizes: the plain files of one directory, and a whole tree counted in clusters.
#include "veskadel/veskadel.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "veskadel/src/ExportGuard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr uint32_t kPlainFileAttributes =
    platform::kAttributeReadOnly | platform::kAttributeArchive | platform::kAttributeNormal;
constexpr int64_t kDefaultClusterSize = 1024;

/// Bytes per cluster of the volume that holds `root`; 1024 when it cannot be read.
int64_t ClusterSize(const std::string& root) {
    struct statvfs volume;
    if (root.empty() || statvfs(platform::ToNativePath(root).c_str(), &volume) != 0)
        return kDefaultClusterSize;
    const unsigned long size = volume.f_frsize ? volume.f_frsize : volume.f_bsize;
    return size ? static_cast<int64_t>(size) : kDefaultClusterSize;
}

int64_t RoundUp(int64_t size, int64_t cluster) {
    return (size + cluster - 1) / cluster * cluster;
}

/// The clustered size of the tree below an open directory (which this call closes). A directory that
/// cannot be listed or closed contributes -1; linked directories are not followed.
int64_t TreeBytes(int directoryFd, int64_t cluster) {
    DIR* directory = fdopendir(directoryFd);
    if (!directory) {
        ::close(directoryFd);
        return -1;
    }
    int64_t total = 0;
    errno = 0;
    while (const dirent* entry = readdir(directory)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (entry->d_type == DT_DIR) {
            const int child = openat(dirfd(directory), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            total += child < 0 ? -1 : TreeBytes(child, cluster);
        } else {
            struct stat st;
            if (fstatat(dirfd(directory), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;              // removed while we looked
            if (S_ISDIR(st.st_mode)) { // a file system that does not tell the type in the listing
                const int child = openat(dirfd(directory), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                total += child < 0 ? -1 : TreeBytes(child, cluster);
            } else {
                total += RoundUp(st.st_size, cluster);
            }
        }
        errno = 0;
    }
    const bool broken = errno != 0;
    if (closedir(directory) != 0 || broken)
        total += -1;
    return total;
}

} // namespace

extern "C" {

VESKADEL_EXPORT int Directory_Size(const char* directory) {
    return veskadel::Guarded(-1, [&] {
        if (!directory)
            return -1;
        platform::FileInfo entry;
        auto search = platform::FileSearch::first(platform::JoinPath(directory, "*"), entry);
        if (!search)
            return platform::GetLastError() == platform::kErrorFileNotFound && platform::DirectoryExists(directory)
                       ? 0
                       : -1;
        uint32_t sum = 0;
        do {
            if ((entry.attributes & ~kPlainFileAttributes) == 0)
                sum += static_cast<uint32_t>(entry.size);
        } while (search->next(entry));
        if (platform::GetLastError() != platform::kErrorNoMoreFiles)
            return -1;
        return static_cast<int>(sum);
    });
}

VESKADEL_EXPORT int Directory_SizeEx(const char* directory, const char* volumeRoot) {
    return veskadel::Guarded(-1, [&] {
        if (!directory || std::strlen(directory) < 4)
            return -1;
        const int64_t cluster = ClusterSize(volumeRoot ? volumeRoot : "");
        const int top = open(platform::ToNativePath(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int64_t total = top < 0 ? -1 : TreeBytes(top, cluster);
        const int64_t kilobytes = total / 1024;
        if (kilobytes > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
        return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(kilobytes)));
    });
}

} // extern "C"
