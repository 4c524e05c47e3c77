// The facts of one file on disk: attributes (permissions and Samba's "user.DOSATTRIB"), size, times.
#pragma once

#include "platform/FileSystem.h"

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

/// The hidden, system, archive (and read-only) bits kept in "user.DOSATTRIB"; nothing when the file
/// has no such attribute or its value is not in Samba's form (text "0x..", optionally followed by a
/// zero byte and Samba's binary part).
std::optional<uint32_t> ReadDosAttributes(const std::string& nativePath);

/// Writes `bits` as Samba's textual form ("0x22" and a zero byte), which Samba reads as well. A file
/// system without extended attributes is no failure: the bits are then simply not kept.
bool WriteDosAttributes(const std::string& nativePath, uint32_t bits);

/// The attribute bits of a file with this mode: directory and read-only from the mode, the rest
/// from "user.DOSATTRIB"; kAttributeNormal when no bit is set.
uint32_t AttributesOf(const std::string& nativePath, mode_t mode);

/// Everything FileInfo holds about `nativePath`; nothing (errno set) when it cannot be examined.
/// The name is the last component in Windows-1252. A dangling symbolic link is described itself.
std::optional<FileInfo> ReadFileInfo(const std::string& nativePath);

/// The same for the file open at `fd`, which `nativePath` names (for the name only).
std::optional<FileInfo> ReadOpenFileInfo(int fd, const std::string& nativePath);

} // namespace platform
