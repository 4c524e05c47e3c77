// Files and directories on product paths, with Windows' sharing rules, attributes and searches.
// Every function sets the thread's last error (LastError.h) when it fails: 2 file not found,
// 3 path not found, 5 access denied, 32 sharing violation, 80/183 exists, 112 disk full, ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// File attribute bits as the original's procedures test them.
enum FileAttribute : uint32_t {
    kAttributeReadOnly = 0x01,
    kAttributeHidden = 0x02,
    kAttributeSystem = 0x04,
    kAttributeDirectory = 0x10,
    kAttributeArchive = 0x20,
    kAttributeNormal = 0x80,
};
inline constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;

/// A moment in time: seconds and nanoseconds since 1970-01-01 UTC.
struct FileTime {
    int64_t seconds = 0;
    int32_t nanoseconds = 0;
    auto operator<=>(const FileTime&) const = default;
};

/// One directory entry or the facts of one file.
struct FileInfo {
    std::string name; ///< cp1252, without directory
    uint32_t attributes = 0;
    uint64_t size = 0;
    FileTime creationTime; ///< birth time where the file system keeps it, else the last write time
    FileTime lastAccessTime;
    FileTime lastWriteTime;
    bool isDirectory() const { return attributes & kAttributeDirectory; }
};

enum class Access { Read, Write, ReadWrite };

/// What other openers may do while this handle is open: ShareNone forbids them reading and writing,
/// ShareRead forbids writing, ShareAll forbids nothing; an open that conflicts with another holder's
/// access or share mode fails with 32, as on Windows. Kept with open-file-description locks, so they
/// hold across processes and the network file system and vanish with the holder. The locks sit far
/// beyond the data, so byte-range locks of records never stand in the way of opening the file.
enum class ShareMode { ShareNone, ShareRead, ShareAll };

enum class Disposition {
    OpenExisting,     ///< fails with 2/3 when missing
    CreateNew,        ///< fails with 80 when present
    CreateAlways,     ///< creates or truncates
    OpenAlways,       ///< opens or creates
    TruncateExisting, ///< fails when missing
    CreateFresh,      ///< removes what stands at the name (a link as the link), then creates with O_EXCL:
                      ///< never writes through a link planted in a shared or working directory
};

/// An open file; move-only, closes (and so drops its locks) when destroyed.
class File {
public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    /// Opens a product path. A conflicting open of another holder fails with 32.
    static std::optional<File> open(std::string_view productPath, Access access, ShareMode share,
                                    Disposition disposition);
    /// The same for a native UTF-8 path that is taken exactly as given.
    static std::optional<File> openNative(const std::string& nativePath, Access access, ShareMode share,
                                          Disposition disposition);
    /// The same, refusing with 50 a symbolic link in the last component and anything but a regular file.
    static std::optional<File> openNativeNoFollow(const std::string& nativePath, Access access, ShareMode share,
                                                  Disposition disposition);
    /// Opens an existing file of a product path as openNativeNoFollow does: for files in a shared
    /// directory, where a planted link or FIFO must never stand in for the file.
    static std::optional<File> openNoFollow(std::string_view productPath, Access access, ShareMode share);
    /// Opens `name` in the open directory `directoryFd` as openNativeNoFollow does.
    static std::optional<File> openAt(int directoryFd, const std::string& name, Access access, ShareMode share,
                                      Disposition disposition);

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void close();

    /// Reads up to `size` bytes; returns the count read (0 at end) or -1 with the last error set.
    int64_t read(void* buffer, uint64_t size);
    int64_t readAt(void* buffer, uint64_t size, uint64_t offset);
    /// Writes all bytes or returns less with the last error set (112 when the disk is full).
    int64_t write(const void* buffer, uint64_t size);
    int64_t writeAt(const void* buffer, uint64_t size, uint64_t offset);
    bool seek(uint64_t offset);
    int64_t position() const;
    int64_t size() const;
    bool truncate(uint64_t size);
    /// Pushes written data to the disk (fsync).
    bool flush();

    /// Byte-range lock of this handle (open-file-description lock). With `waitMs` > 0 it is retried
    /// for that long; it fails with 33 when another holder keeps the range. A length of 0 means "to
    /// the end of any data". An exclusive lock needs a handle opened for writing.
    bool lockRange(uint64_t offset, uint64_t length, bool exclusive, int waitMs = 0);
    bool unlockRange(uint64_t offset, uint64_t length);

private:
    explicit File(int fd) : m_fd(fd) {}
    static std::optional<File> openIn(int directoryFd, const std::string& name, const std::string& shownPath,
                                      Access access, ShareMode share, Disposition disposition, bool regularOnly);
    int m_fd = -1;
};

/// True when another process (or another handle) holds the file open with a sharing lock that
/// forbids writing or deleting it: what Windows would report as "in use".
bool IsFileInUse(std::string_view productPath);

bool FileExists(std::string_view productPath); ///< a file or a directory
bool DirectoryExists(std::string_view productPath);
/// True when the path itself (its last component) is a symbolic link.
bool IsSymbolicLink(std::string_view productPath);
std::optional<FileInfo> GetFileInfo(std::string_view productPath);

/// Refused with 32 while another holder has the file open with a sharing lock; 5 when read-only
/// or a directory.
bool DeleteFile(std::string_view productPath);
/// The same for the native `name` in the open directory `directoryFd`; a symbolic link is removed
/// as the link and never followed.
bool DeleteFileAt(int directoryFd, const std::string& name);
/// Renames or moves a file or directory; refused with 32 while the source is held; with
/// `replaceExisting` false an existing target fails with 183.
bool MoveFile(std::string_view from, std::string_view to, bool replaceExisting = false);
/// Puts `replacement`, a new file written beside `target`, into its place in one rename, under the
/// rules of a rewrite in place: refused with 5 when the caller may not write `target` (or it is
/// read-only) and with 32 while another holder forbids writing it. The new file takes over the owner,
/// group, mode, DOS attributes and access list of the file it replaces; a caller that may not give
/// files away stays the owner, and no set-id bit then passes to it. A missing target is simply
/// created. On failure `replacement` is left for the caller to remove (errno tells the cause too).
/// Every file that the suite rewrites by a rename goes through here.
bool ReplaceFile(std::string_view replacement, std::string_view target);
/// The same for native UTF-8 paths, taken exactly as given.
bool ReplaceFileNative(const std::string& replacement, const std::string& target);
/// Copies one file's contents, times, permissions and DOS attributes (no sharing lock on the source
/// besides a read check; the target is held exclusively while it is written, and removed again when
/// the copy fails). With `failIfExists` an existing target fails with 80.
bool CopyFile(std::string_view from, std::string_view to, bool failIfExists);
/// The same for native UTF-8 paths taken exactly as given.
bool CopyNativeFile(const std::string& from, const std::string& to, bool failIfExists);
bool CreateDirectory(std::string_view productPath);   ///< one level; 183 when it exists
bool CreateDirectories(std::string_view productPath); ///< every missing level; never a host or share (53)
bool RemoveDirectory(std::string_view productPath);   ///< empty directories only (145 otherwise)

/// Attributes: read-only is the absence of write permission; hidden, system and archive live in
/// the extended attribute "user.DOSATTRIB" (Samba's), where the file system has one. A directory keeps
/// its read-only flag in "user.DOSATTRIB" only, so that it still takes new files as on Windows.
/// Setting the attributes of a symbolic link changes nothing: what it names is never touched.
uint32_t GetFileAttributes(std::string_view productPath); ///< kInvalidAttributes on failure
bool SetFileAttributes(std::string_view productPath, uint32_t attributes);

/// Sets the times that are given. Linux offers no way to set a birth time: a creation time is ignored.
bool SetFileTimes(std::string_view productPath, const FileTime* creation, const FileTime* lastAccess,
                  const FileTime* lastWrite);

/// Free and total bytes of the volume holding the path.
bool GetDiskSpace(std::string_view productPath, uint64_t* freeBytes, uint64_t* totalBytes);

/// The first-search / next / close shape of the original's directory searches. The pattern is a
/// product path whose last component may hold "*" and "?" ("\\HOST\share\prj\*.prj"); names match
/// without regard to case. "." and ".." are never reported. At the end, next() fails with 18.
class FileSearch {
public:
    FileSearch() = default;
    FileSearch(FileSearch&& other) noexcept;
    FileSearch& operator=(FileSearch&& other) noexcept;
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    ~FileSearch();

    /// Starts a search and gives its first entry; fails with 2 (no match) or 3 (no directory).
    static std::optional<FileSearch> first(std::string_view pattern, FileInfo& entry);
    /// The next entry; false at the end (last error 18).
    bool next(FileInfo& entry);
    void close();

private:
    void* m_dir = nullptr; // DIR*
    std::string m_directory;
    std::string m_pattern;
};

/// The directory for temporary files ($TMPDIR or /tmp), in product notation with a trailing "\".
std::string TempDirectory();
/// The process's working directory in product notation.
std::string WorkingDirectory();

} // namespace platform
