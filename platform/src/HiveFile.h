// The hive file on disk: loading with the stamp that tells whether it changed, the writers' lock
// beside it, and the atomic replacement.
#pragma once

#include "platform/HiveFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// What identifies one version of a hive file: a rewrite changes at least one of these.
struct HiveFileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t mtimeSeconds = 0;
    int64_t mtimeNanoseconds = 0;
    bool operator==(const HiveFileStamp&) const = default;
};

/// The stamp of the file now; nothing when it cannot be examined (other than being missing).
std::optional<HiveFileStamp> StampHiveFile(const std::string& path);

/// True while a file of this stamp could still be replaced by another of the same size, inode and
/// time: its time is within the file system's time granularity of now.
bool IsStampRacy(const HiveFileStamp& stamp);

/// One reading of a hive file. A missing file is an empty hive.
struct HiveLoad {
    bool ok = false;
    HiveData data;
    HiveFileStamp stamp;
    uint32_t error = 0;  ///< last-error number when not ok
    std::string problem; ///< "path:line: what" or "path: what" when not ok
};
HiveLoad LoadHiveFile(const std::string& path, Hive hive);

/// The exclusive lock of the writers of one hive: an open-file-description lock on "<hive>.lock",
/// so it holds between processes and threads alike and vanishes with its holder.
class HiveWriteLock {
public:
    /// Waits for the lock, creating the hive's directory and the lock file when missing. On failure
    /// the last error is set and `problem` says why.
    static std::optional<HiveWriteLock> acquire(const std::string& hivePath, std::string& problem);
    HiveWriteLock(HiveWriteLock&& other) noexcept;
    HiveWriteLock& operator=(HiveWriteLock&&) = delete;
    ~HiveWriteLock();

private:
    explicit HiveWriteLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

/// Replaces the hive with `text`: a temporary file in the same directory, fsync, rename over the
/// hive (ReplaceFileNative: refused with 5 when the caller may not write the hive; owner and mode
/// kept), fsync of the directory. Gives the new file's stamp; on failure the last error is set,
/// `problem` says why and the hive is unchanged.
bool ReplaceHiveFile(const std::string& path, std::string_view text, HiveFileStamp& stamp, std::string& problem);

} // namespace platform
