// Reading and replacing the user alias file.
#include "veskadel/src/UserAliasFile.h"

#include "veskadel/src/ErrorChannel.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace veskadel {

namespace {

// Short writes are continued and EINTR is retried. A write of zero bytes counts as a failure, so
// the loop cannot spin without making progress.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// ok turns false on a read error, and the bytes read so far are still returned. Callers check ok
// before using them.
std::string ReadAll(int fd, bool& ok) {
    std::string bytes;
    char buffer[65536];
    ok = true;
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            ok = false;
        if (count <= 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

/// Writes the bytes over the file where it stands, as the original's copy over it did: for a directory
/// in which the caller may write the file but not create one beside it.
bool RewriteInPlace(const std::string& content, const std::string& target) {
    // OpenExisting never creates the file, and the open does not follow a symbolic link at the
    // target.
    auto file = platform::File::openNativeNoFollow(target, platform::Access::Write, platform::ShareMode::ShareNone,
                                                   platform::Disposition::OpenExisting);
    // The truncate after the write cuts off the old tail when the new content is shorter than the
    // old.
    return file && file->writeAt(content.data(), content.size(), 0) == int64_t(content.size()) &&
           file->truncate(content.size()) && file->flush();
}

/// Replaces the alias file by the temporary file's bytes without ever leaving it half-written: the
/// bytes go to a new file beside it (with the old file's mode and owner), which is renamed over it.
/// Only where no file may be created beside it is the file rewritten in place.
bool ReplaceWithCopy(const std::string& temporary, const std::string& target) {
    const int source = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    bool ok = false;
    // The temporary file's bytes are read completely before the target is touched.
    const std::string content = ReadAll(source, ok);
    close(source);
    if (!ok)
        return false;
    struct stat old;
    // Whether the target exists decides both the in-place fallback and whether the new file's mode
    // is set from the umask.
    const bool existed = stat(target.c_str(), &old) == 0;
    // mkostemp replaces the six X's with a unique suffix. The new file lies in the target's own
    // directory.
    std::string sibling = target + ".Tarvelmoorsetup-XXXXXX";
    const int fd = mkostemp(sibling.data(), O_CLOEXEC);
    if (fd < 0)
        return (errno == EACCES || errno == EPERM) && existed && RewriteInPlace(content, target);
    ok = WriteAll(fd, content) && fsync(fd) == 0;
    // mkostemp creates the file as 0600. A brand-new target gets 0666 less the umask instead,
    // which is read by setting it and restoring it at once. For example, a mask of 022 gives 0644.
    if (ok && !existed) {
        const mode_t mask = umask(0);
        umask(mask);
        ok = fchmod(fd, 0666 & ~mask) == 0;
    }
    // Saved before close(), so a failed write, fsync or fchmod still reports its own errno.
    const int error = errno;
    close(fd);
    if (ok && platform::ReplaceFileNative(sibling, target))
        return true;
    unlink(sibling.c_str());
    // A failure before the rename reports the errno saved above, not the one left by close() or
    // unlink().
    errno = ok ? errno : error;
    return false;
}

} // namespace

bool IsAliasLine(std::string_view line) {
    // A line counts as an alias line when it starts with an ASCII letter and has a ':' somewhere.
    // For example, "ab:cd" counts, while "#ab:cd" and "ab" do not.
    const unsigned char first = line.empty() ? 0 : static_cast<unsigned char>(line.front());
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    return letter && line.find(':') != std::string_view::npos;
}

std::string_view AliasAccount(std::string_view line) {
    // A line without ':' returns whole, because substr with npos takes everything.
    return line.substr(0, line.find(':'));
}

bool IsDomainQualified(std::string_view line) {
    return AliasAccount(line).find('\\') != std::string_view::npos;
}

AliasLines ParseAliasText(std::string_view bytes) {
    AliasLines content;
    // The first line decides, also when it is the only one and has no line feed.
    const size_t firstEnd = std::min(bytes.find('\n'), bytes.size());
    // The whole file then uses CRLF only when its first line ends in "\r\n". An empty first line
    // or an empty file gives LF.
    content.crlf = firstEnd > 0 && bytes[firstEnd - 1] == '\r';
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        // A final "\n" adds no empty last line. For example, "a\nb\n" and "a\nb" both give
        // ["a","b"], and empty bytes give no lines.
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        // In an LF file a stray "\r" is kept as part of the line.
        if (content.crlf && end > start && bytes[end - 1] == '\r')
            --end;
        content.lines.emplace_back(bytes.substr(start, end - start));
        start = next;
    }
    return content;
}

std::string AliasText(const AliasLines& content) {
    // Every line, including the last, gets an end, so the written text always ends with a line
    // end.
    const char* lineEnd = content.crlf ? "\r\n" : "\n";
    std::string bytes;
    for (const std::string& line : content.lines)
        bytes.append(line).append(lineEnd);
    return bytes;
}

std::optional<AliasLines> ReadAliasFile(std::string_view productPath) {
    const std::string native = platform::ToNativePath(productPath);
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file reads as empty content, so the file can be created by the first write.
        if (errno == ENOENT)
            return AliasLines();
        platform::SetLastErrorFromErrno();
        return std::nullopt;
    }
    bool ok = false;
    const std::string bytes = ReadAll(fd, ok);
    close(fd);
    if (!ok) {
        platform::SetLastErrorFromErrno();
        return std::nullopt;
    }
    return ParseAliasText(bytes);
}

int WriteAliasFile(std::string_view productPath, const AliasLines& content) {
    // The content first goes to a unique file in the temporary directory, and is then copied over
    // the target by ReplaceWithCopy.
    std::string temporary = platform::ToNativePath(platform::TempDirectory()) + "/TarvelmoorsetupXXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        platform::SetLastErrorFromErrno();
        ReportError("Cannot open temporary file for %s\n", std::string(productPath).c_str());
        // Result codes: -2 when the temporary cannot be created, -1 when it cannot be written, -3
        // when the target cannot be replaced, and -4 when the target was already replaced but the
        // temporary could not be removed.
        return -2;
    }
    const bool written = WriteAll(fd, AliasText(content)) && fsync(fd) == 0;
    if (!written)
        platform::SetLastErrorFromErrno();
    close(fd);
    if (!written) {
        unlink(temporary.c_str());
        ReportError("Cannot write temporary file %s\n", temporary.c_str());
        return -1;
    }
    if (!ReplaceWithCopy(temporary, platform::ToNativePath(productPath))) {
        // Taken right after the failure, before ReportError and unlink can change errno.
        platform::SetLastErrorFromErrno();
        ReportError("Cannot copy to %s\n", std::string(productPath).c_str());
        unlink(temporary.c_str());
        return -3;
    }
    // This is reached only after the target already holds the new content, so -4 does not mean the
    // alias file is unchanged.
    if (unlink(temporary.c_str()) != 0) {
        platform::SetLastErrorFromErrno();
        return -4;
    }
    return 0;
}

} // namespace veskadel
