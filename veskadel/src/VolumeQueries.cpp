// Small questions about the machine: the file system of a volume, reparse points, locked files, SSE.
#include "veskadel/veskadel.h"

#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "veskadel/src/ExportGuard.h"
#include "veskadel/src/MountTable.h"

#include <sys/stat.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstring>
#include <string>

namespace {

// GetFileSystemType copies at most 49 characters plus the terminating zero.
constexpr std::size_t kFileSystemNameSize = 50;

/// The root of the volume a path lies on, by the product's path rules.
std::string VolumeRootOf(const std::string& path) {
    // "C:\x\y" gives "C:\".
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2) + "\\";
    if (path.rfind("\\\\", 0) == 0) {
        const std::size_t hostEnd = path.find('\\', 2);
        if (hostEnd != std::string::npos) {
            const std::size_t shareEnd = path.find('\\', hostEnd + 1);
            // "\\srv\share\dir" gives "\\srv\share\", and "\\srv\share" gets a backslash added.
            // "\\srv" has no share and falls through.
            return shareEnd == std::string::npos ? path + "\\" : path.substr(0, shareEnd + 1);
        }
    }
    // Any other path is returned unchanged.
    if (path == "." || path == "\\")
        return "\\";
    return path;
}

} // namespace

extern "C" {

VESKADEL_EXPORT int GetFileSystemType(const char* path, char* name) {
    return veskadel::Guarded(0, [&] {
        // "UNKNOWN" is written before any check, so every failing return leaves it in the buffer.
        if (name)
            std::strcpy(name, "UNKNOWN");
        if (!path)
            return 0;
        const auto type = veskadel::FileSystemTypeOf(platform::ToNativePath(VolumeRootOf(path)));
        if (!type)
            return 0;
        if (name) {
            const std::size_t length = std::min(type->size(), kFileSystemNameSize - 1);
            std::memcpy(name, type->data(), length);
            name[length] = '\0';
        }
        return 1;
    });
}

VESKADEL_EXPORT int ReparseCheck(const char* path) {
    return veskadel::Guarded(-1, [&] {
        if (!path)
            return -1;
        const std::string native = platform::ToNativePath(path);
        struct stat st;
        // lstat does not follow a symbolic link, so the link itself is examined.
        if (lstat(native.c_str(), &st) != 0)
            return -1;
        if (S_ISLNK(st.st_mode))
            return 1;
        return S_ISDIR(st.st_mode) && veskadel::IsMountPoint(native) ? 1 : 0;
    });
}

VESKADEL_EXPORT int LockedFileCheck(const char* path) {
    return veskadel::Guarded(-1, [&] {
        if (!path)
            return -1;
        // OpenExisting means a missing file fails rather than being created.
        auto file = platform::File::open(path, platform::Access::Write, platform::ShareMode::ShareRead,
                                         platform::Disposition::OpenExisting);
        return file ? 0 : -1;
    });
}

VESKADEL_EXPORT int SupportSSE(void) {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // CPUID leaf 1 reports SSE in EDX. If the leaf is unavailable, the result is 0.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 0;
    return (edx & bit_SSE) ? 1 : 0;
#else
    return 0;
#endif
}

VESKADEL_EXPORT int read_timeFunction(void) {
    return 0;
}

} // extern "C"
