// Directory sizes: the plain files of one directory, and a whole tree counted in clusters.
#include "veskadel/veskadel.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"
#include "veskadel/src/ExportGuard.h"

#include <sys/statvfs.h>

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

/// The clustered size of the files of a tree. A directory that cannot be listed contributes -1;
/// links are not followed and another file system mounted below is not counted.
int64_t TreeBytes(const std::string& nativeDirectory, int64_t cluster) {
    int64_t total = 0;
    platform::TreeVisitor sizes;
    bool directory = false;
    sizes.enter = [&](const platform::TreeEntry& entry) {
        if (entry.depth == 0)
            directory = entry.kind == platform::EntryKind::Directory;
        else if (entry.kind == platform::EntryKind::File)
            total += RoundUp(entry.facts.st_size, cluster);
        return platform::WalkAction::Continue;
    };
    sizes.leave = [&](const platform::TreeEntry& entry, bool listed) {
        if (!listed && !entry.otherFileSystem)
            total += -1;
        return platform::WalkAction::Continue;
    };
    if (platform::WalkTree(nativeDirectory, {.followRoot = true}, sizes) == platform::WalkResult::Missing || !directory)
        return -1;
    return total;
}

} // namespace

extern "C" {

VESKADEL_EXPORT int Directory_Size(const char* directory) {
    return veskadel::Guarded(-1, [&] {
        if (!directory)
            return -1;
        // A symbolic link is a reparse point here: neither it nor what it names is a plain file.
        uint32_t sum = 0;
        bool listed = false;
        platform::TreeVisitor plainFiles;
        plainFiles.leave = [&listed](const platform::TreeEntry& entry, bool complete) {
            listed = entry.depth == 0 && complete;
            return platform::WalkAction::Continue;
        };
        plainFiles.enter = [&sum](const platform::TreeEntry& entry) {
            if (entry.depth == 1 && entry.kind == platform::EntryKind::File &&
                (platform::EntryAttributes(entry) & ~kPlainFileAttributes) == 0)
                sum += static_cast<uint32_t>(entry.facts.st_size);
            return platform::WalkAction::Continue;
        };
        const platform::WalkOptions topLevel{.recursive = false, .followRoot = true};
        if (platform::WalkTree(platform::ToNativePath(directory), topLevel, plainFiles) !=
                platform::WalkResult::Complete ||
            !listed)
            return -1;
        return static_cast<int>(sum);
    });
}

VESKADEL_EXPORT int Directory_SizeEx(const char* directory, const char* volumeRoot) {
    return veskadel::Guarded(-1, [&] {
        if (!directory || std::strlen(directory) < 4)
            return -1;
        const int64_t cluster = ClusterSize(volumeRoot ? volumeRoot : "");
        const int64_t total = TreeBytes(platform::ToNativePath(directory), cluster);
        const int64_t kilobytes = total / 1024;
        if (kilobytes > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
        return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(kilobytes)));
    });
}

} // extern "C"
