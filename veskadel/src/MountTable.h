// The system's mount table: which mount holds a path, and of which file-system type.
#pragma once

#include <optional>
#include <string>

namespace veskadel {

/// The type of the file system mounted where the native path lies ("ext4", "tmpfs", "nfs4", ...), as
/// the mount table names it; nothing when the path does not exist or the table cannot be read.
std::optional<std::string> FileSystemTypeOf(const std::string& nativePath);

/// True when the native path is itself a mount point (a bind mount included); "/" is not one.
bool IsMountPoint(const std::string& nativePath);

} // namespace veskadel
