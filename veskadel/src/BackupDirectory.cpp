// Finding the next backup number and creating the backup directory.
#include "veskadel/src/BackupDirectory.h"

#include "veskadel/src/ErrorChannel.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>

namespace veskadel {

namespace {

constexpr std::string_view kPrefix = "backup-";

// "backup-7" and "BACKUP-7" give 7; "backup-", "backup-3a", "backup--1" and a plain file give
// nothing.
std::optional<int> BackupNumberOf(const platform::FileInfo& entry) {
    const std::string_view name = entry.name;
    if (!entry.isDirectory() || name.size() <= kPrefix.size() ||
        !platform::EqualsNoCase(name.substr(0, kPrefix.size()), kPrefix))
        return std::nullopt;
    const std::string_view digits = name.substr(kPrefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Only digits, and small enough that one more still fits.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '+' || number < 0 ||
        number == INT32_MAX)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<int> FindFreeBackupNumber(std::string_view root) {
    platform::FileInfo entry;
    // The pattern is the root joined with "*", so every entry of the root is visited, files
    // included.
    auto search = platform::FileSearch::first(platform::JoinPath(root, "*"), entry);
    if (!search) {
        // An empty directory has nothing to report, which is not an error.
        if (platform::GetLastError() == platform::kErrorFileNotFound && platform::DirectoryExists(root))
            return 0;
        ReportError("directoy_findFreeBackupnumber:No files found.");
        return std::nullopt;
    }
    // Keeps one more than the largest number seen: "backup-0" and "backup-4" give 5, and the gaps
    // stay unused.
    int next = 0;
    do {
        if (const auto number = BackupNumberOf(entry); number && *number >= next)
            next = *number + 1;
    } while (search->next(entry));
    // A finished search leaves "no more files" as the last error; any other value means the
    // listing broke off.
    if (platform::GetLastError() != platform::kErrorNoMoreFiles) {
        ReportError("directoy_findFreeBackupnumber:Couldn't find next file.");
        return std::nullopt;
    }
    return next;
}

bool CreateCompressedDirectory(std::string_view productPath) {
    if (!platform::CreateDirectory(productPath))
        return false;
    const int fd = open(platform::ToNativePath(productPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Compression is only requested: if the open or either ioctl fails, the directory stays
    // uncompressed but the call still succeeds.
    if (fd >= 0) {
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && !(flags & FS_COMPR_FL)) {
            flags |= FS_COMPR_FL;
            (void)ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }
    // Clears whatever error the open or ioctl calls left, so callers see success.
    platform::SetLastError(platform::kErrorSuccess);
    return true;
}

} // namespace veskadel
