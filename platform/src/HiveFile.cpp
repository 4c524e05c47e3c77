// Hive files on disk: stamped reads, the writers' lock file and atomic replacement.
#include "platform/src/HiveFile.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

HiveFileStamp StampFromStat(const struct stat& st) {
    // Device and inode tell a replaced file apart from a rewritten one; size and nanosecond mtime
    // catch rewrites in place.
    return HiveFileStamp{true,
                         static_cast<uint64_t>(st.st_dev),
                         static_cast<uint64_t>(st.st_ino),
                         static_cast<int64_t>(st.st_size),
                         static_cast<int64_t>(st.st_mtim.tv_sec),
                         static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

// Sets the last error from the errno value and turns it into the message that follows the path.
std::string SystemProblem(const std::string& path, int errnoValue) {
    return path + ": " + ErrorText(SetLastErrorFromErrno(errnoValue));
}

// Examples: "hive" gives ".", "/hive" gives "/", "/a/b/hive" gives "/a/b".
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that returns 0 is treated as failure, so the loop cannot spin forever on a
        // descriptor that accepts nothing.
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

std::optional<HiveFileStamp> StampHiveFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return StampFromStat(st);
    // A missing file is a valid stamp with exists false, distinct from nullopt, which means stat
    // failed for another reason.
    if (errno == ENOENT)
        return HiveFileStamp{};
    return std::nullopt;
}

bool IsStampRacy(const HiveFileStamp& stamp) {
    if (!stamp.exists)
        return false;
    // A time without nanoseconds hints at a file system that keeps whole seconds (or two).
    const int64_t granularityNs = stamp.mtimeNanoseconds == 0 ? 2'000'000'000 : 20'000'000;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t ageNs = (static_cast<int64_t>(now.tv_sec) - stamp.mtimeSeconds) * 1'000'000'000 +
                          (static_cast<int64_t>(now.tv_nsec) - stamp.mtimeNanoseconds);
    return ageNs < granularityNs;
}

HiveLoad LoadHiveFile(const std::string& path, Hive hive) {
    HiveLoad load;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing hive loads as ok with empty data and the default stamp, which has exists
        // false.
        if (errno == ENOENT) {
            load.ok = true;
            return load;
        }
        load.problem = SystemProblem(path, errno);
        load.error = GetLastError();
        return load;
    }
    struct stat st;
    std::string text;
    bool readOk = ::fstat(fd, &st) == 0;
    if (readOk) {
        load.stamp = StampFromStat(st);
        // The buffer starts at the size fstat saw. It is grown in 4096-byte steps only while reads
        // keep filling it, and it is cut back to the bytes actually read.
        text.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (readOk) {
            if (done == text.size())
                text.resize(text.size() + 4096); // the file grew since fstat: an outside writer
            const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            readOk = got >= 0;
            // A read of 0 is the end of the file and keeps readOk true; a negative read other than
            // EINTR ends the loop with readOk false.
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        text.resize(done);
    }
    // errno is saved before close, which could change it. It is only used when readOk is false.
    const int readErrno = errno;
    ::close(fd);
    if (!readOk) {
        load.problem = SystemProblem(path, readErrno);
        load.error = GetLastError();
        return load;
    }
    HiveProblem problem;
    if (!ParseHive(text, load.data, problem, hive)) {
        // On a parse error the partly filled tree is discarded, so a failed load never hands back
        // half a hive.
        load.data = HiveData();
        load.problem = path + ":" + std::to_string(problem.line) + ": " + problem.what;
        load.error = kErrorRegistryCorrupt;
        SetLastError(load.error);
        return load;
    }
    load.ok = true;
    return load;
}

std::optional<HiveWriteLock> HiveWriteLock::acquire(const std::string& hivePath, std::string& problem) {
    const std::string directory = DirectoryOf(hivePath);
    std::error_code ec;
    // create_directories also succeeds when the directory already exists; only a real failure sets
    // ec.
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        problem = SystemProblem(directory, ec.value());
        return std::nullopt;
    }
    const std::string lockPath = hivePath + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        problem = SystemProblem(lockPath, errno);
        return std::nullopt;
    }
    // Zero-initialising leaves l_start 0 and l_len 0, which locks the whole file, and l_pid 0,
    // which open-file-description locks require.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_OFD_SETLKW blocks until the lock is free; a signal interrupts it with EINTR, and the wait
    // is then simply retried.
    while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
        if (errno != EINTR) {
            problem = SystemProblem(lockPath, errno);
            ::close(fd);
            return std::nullopt;
        }
    }
    return HiveWriteLock(fd);
}

HiveWriteLock::HiveWriteLock(HiveWriteLock&& other) noexcept : m_fd(other.m_fd) {
    // The source gives up its descriptor so that only one destructor closes it, and closing
    // releases the lock.
    other.m_fd = -1;
}

HiveWriteLock::~HiveWriteLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ReplaceHiveFile(const std::string& path, std::string_view text, HiveFileStamp& stamp, std::string& problem) {
    // Only the lock holder writes, so a temporary file left by a crashed writer is stale.
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    // After the unlink above, O_EXCL with O_NOFOLLOW makes the open fail, rather than write
    // through, if something still exists at the temporary name, including a symbolic link.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        problem = SystemProblem(temporary, errno);
        return false;
    }
    struct stat st;
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
    // errno is saved before close so a write, fsync or fstat failure is reported with its own
    // cause.
    const int failure = errno;
    ::close(fd);
    if (!written || !ReplaceFileNative(temporary, path)) {
        // When the writes succeeded, the failure came from ReplaceFileNative, so the current errno
        // is used; otherwise it is the saved one.
        const int cause = written ? errno : failure;
        ::unlink(temporary.c_str());
        problem = SystemProblem(path, cause);
        return false;
    }
    // The stamp comes from the fstat of the temporary file, which is the same inode that now sits
    // at `path` after the rename.
    stamp = StampFromStat(st);
    // The rename lasts only once the directory is on the disk too.
    const int directory = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

} // namespace platform
