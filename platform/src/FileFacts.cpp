// Attributes, sizes and times of files as FileInfo carries them.
#include "platform/src/FileFacts.h"

#include "platform/Encoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kDosAttributeName = "user.DOSATTRIB";
// Read-only is among these bits but is taken from the attribute only for directories; for files it
// comes from the mode (see CombinedAttributes).
constexpr uint32_t kDosBits = kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive;

FileTime TimeOf(const struct statx_timestamp& t) {
    return FileTime{t.tv_sec, static_cast<int32_t>(t.tv_nsec)};
}

// Samba's form read through `get` (getxattr or fgetxattr with the attribute's name bound).
template <typename Get>
std::optional<uint32_t> ParseDosAttributes(Get get) {
    // A missing attribute or a file system without extended attributes must not change errno,
    // which callers may still be reading.
    const int savedErrno = errno;
    std::string value(256, '\0');
    ssize_t length = get(value.data(), value.size());
    // The first read uses 256 bytes; on ERANGE the size is asked for with a null buffer and the
    // read is retried once at that size, and if that retry still fails no bits are returned.
    if (length < 0 && errno == ERANGE) { // a long binary part follows the text
        const ssize_t needed = get(nullptr, 0);
        if (needed > 0) {
            value.resize(static_cast<std::size_t>(needed));
            length = get(value.data(), value.size());
        }
    }
    errno = savedErrno;
    if (length < 0)
        return std::nullopt;
    value.resize(static_cast<std::size_t>(length));
    // Without a zero byte, find gives npos and min keeps the whole value.
    value.resize(std::min(value.size(), value.find('\0'))); // the text ends at the first zero byte
    // "0x" and at least one digit are required, as in "0x22".
    if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X'))
        return std::nullopt;
    char* end = nullptr;
    const unsigned long bits = std::strtoul(value.c_str() + 2, &end, 16);
    // The digits must run to the end of the text, so a value such as "0x2g" gives nothing.
    if (end != value.c_str() + value.size())
        return std::nullopt;
    return static_cast<uint32_t>(bits);
}

// Hidden, system and archive come from the stored bits; read-only is set for any entry without a
// single write bit, and for a directory also when stored. A writable file stored as read-only and
// hidden yields just hidden; no bit at all yields kAttributeNormal.
uint32_t CombinedAttributes(std::optional<uint32_t> dosBits, mode_t mode) {
    const uint32_t stored = dosBits.value_or(0);
    uint32_t attributes = stored & (kDosBits & ~kAttributeReadOnly);
    if (S_ISDIR(mode))
        attributes |= kAttributeDirectory | (stored & kAttributeReadOnly);
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= kAttributeReadOnly;
    return attributes ? attributes : kAttributeNormal;
}

FileInfo InfoOf(const struct statx& st, const std::string& nativePath, uint32_t attributes) {
    FileInfo info;
    const std::size_t slash = nativePath.find_last_of('/');
    // The name is the text after the last slash, converted from UTF-8; directories report size 0.
    info.name = Utf8ToCp1252(slash == std::string::npos ? nativePath : nativePath.substr(slash + 1));
    info.attributes = attributes;
    info.size = S_ISDIR(st.stx_mode) ? 0 : st.stx_size;
    info.lastAccessTime = TimeOf(st.stx_atime);
    info.lastWriteTime = TimeOf(st.stx_mtime);
    // Without a birth time the last write is the nearest to a creation time: the change time moves
    // with every chmod and would make a file look younger than its content.
    info.creationTime = (st.stx_mask & STATX_BTIME) ? TimeOf(st.stx_btime) : info.lastWriteTime;
    return info;
}

// The birth time is only requested: the kernel may leave it out, which InfoOf checks in stx_mask.
constexpr unsigned kInfoMask = STATX_BASIC_STATS | STATX_BTIME;

} // namespace

std::optional<uint32_t> ReadDosAttributes(const std::string& nativePath) {
    return ParseDosAttributes([&](char* value, std::size_t size) {
        return getxattr(nativePath.c_str(), kDosAttributeName, value, size);
    });
}

bool WriteDosAttributes(const std::string& nativePath, uint32_t bits) {
    char value[16];
    const int length = std::snprintf(value, sizeof value, "0x%x", bits);
    // The length plus one stores the terminating zero byte; any error other than ENOTSUP returns
    // false with errno set.
    if (setxattr(nativePath.c_str(), kDosAttributeName, value, static_cast<std::size_t>(length) + 1, 0) == 0)
        return true;
    return errno == ENOTSUP;
}

uint32_t AttributesOf(const std::string& nativePath, mode_t mode) {
    return CombinedAttributes(ReadDosAttributes(nativePath), mode);
}

std::optional<FileInfo> ReadFileInfo(const std::string& nativePath) {
    struct statx st;
    // The link is followed first; only when that finds nothing is the entry itself examined, so a
    // dangling link is described with its own mode, and getxattr, following it, finds no
    // attribute.
    if (statx(AT_FDCWD, nativePath.c_str(), AT_STATX_SYNC_AS_STAT, kInfoMask, &st) != 0 &&
        (errno != ENOENT ||
         statx(AT_FDCWD, nativePath.c_str(), AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, kInfoMask, &st) != 0))
        return std::nullopt;
    return InfoOf(st, nativePath, AttributesOf(nativePath, st.stx_mode));
}

std::optional<FileInfo> ReadOpenFileInfo(int fd, const std::string& nativePath) {
    struct statx st;
    // The empty path with AT_EMPTY_PATH examines the descriptor itself, and fgetxattr reads the
    // same descriptor, so both facts describe the open file even if its name has since moved.
    if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kInfoMask, &st) != 0)
        return std::nullopt;
    const auto dosBits = ParseDosAttributes(
        [fd](char* value, std::size_t size) { return fgetxattr(fd, kDosAttributeName, value, size); });
    return InfoOf(st, nativePath, CombinedAttributes(dosBits, st.stx_mode));
}

} // namespace platform
