// File sizes of a directory tree, read relative to directory descriptors.
#include "quillon/checkout/src/DirectoryWalk.h"

#include "platform/Encoding.h"
#include "platform/ProductPath.h"
#include "platform/UserInterface.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds up the sizes of the matching files below a directory by reading it through its descriptor,
// so each entry is looked up relative to its parent directory. The type from readdir is trusted
// where it is known. Only unknown entries and links are checked with a status call that follows
// the link. Subdirectories are opened with openat and summed by recursion when recursive is true.
// SumFileSizes opens the starting directory without O_NOFOLLOW, so a link given as the start is
// followed.
uint64_t SumBelow(int directoryFd, std::string_view pattern, bool recursive) {
    DIR* directory = fdopendir(directoryFd);
    if (!directory) {
        // Ownership of the descriptor passes to SumBelow, so it is closed here on failure. On
        // success closedir closes it.
        close(directoryFd);
        return 0;
    }
    uint64_t total = 0;
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        struct stat st;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            // A link counts as what it names; one that names a directory is not followed.
            if (fstatat(dirfd(directory), entry->d_name, &st, 0) != 0)
                continue;
            const bool linked = type == DT_LNK;
            // An entry of unknown type that turns out to be a directory becomes DT_DIR and is
            // walked. Everything else that is not a directory counts as a regular file.
            type = S_ISDIR(st.st_mode) ? (linked ? DT_LNK : DT_DIR) : DT_REG;
            if (type == DT_LNK)
                continue;
        }
        if (type == DT_DIR) {
            if (!recursive)
                continue;
            // O_NOFOLLOW makes the open fail when the entry has been replaced by a link since
            // readdir. That subtree is then skipped. The child descriptor belongs to the recursive
            // call.
            const int child = openat(dirfd(directory), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                total += SumBelow(child, pattern, true);
            continue;
        }
        // Only files are matched against the pattern, never directory names, and the match uses
        // the name converted to Windows-1252.
        if (!platform::WildcardMatch(pattern, platform::Utf8ToCp1252(name)))
            continue;
        // For unknown entries and links, st was already filled by the following call above.
        // Entries typed by readdir are looked up here without following a link.
        if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK &&
            fstatat(dirfd(directory), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        total += static_cast<uint64_t>(st.st_size);
        // Pending events are handled once for each counted file, so a long walk keeps the
        // interface responsive.
        platform::userInterface().pumpEvents();
    }
    closedir(directory);
    return total;
}

} // namespace

uint64_t SumFileSizes(const std::string& nativeDirectory, std::string_view pattern, bool recursive) {
    const int fd = open(nativeDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? 0 : SumBelow(fd, pattern, recursive);
}
