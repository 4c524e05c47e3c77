// Windows' sharing rules among processes, kept with open-file-description locks.
//
// Every open marks what it does and what it forbids with read locks on four bytes far beyond any
// file's data: "reads", "writes", "forbids reading", "forbids writing". A new open first sets its own
// marks, then asks (F_OFD_GETLK) whether another holder's marks conflict with it; setting before
// asking means two racing opens cannot both miss each other. Keeping the marks away from the data
// lets byte-range record locks (File::lockRange) and sharing live side by side, as on Windows, where
// a locked record never stops another program from opening the file.
#pragma once

#include "platform/FileSystem.h"

#include <cstdint>

namespace platform::sharing {

/// Byte-range locks of the data stay below this offset; the marks sit just above it.
inline constexpr uint64_t kMarkBase = uint64_t{1} << 62;

/// Sets the marks of an open with this access and share mode on `fd` and checks them against every
/// other holder. False with the last error 32 when they conflict (the caller closes `fd`).
bool Claim(int fd, Access access, ShareMode share);

/// True when another holder forbids writing (and so deleting and renaming) the file open as `fd`.
bool ForbidsWriting(int fd);

/// True when another holder forbids writing the file at `nativePath`; false when it cannot be opened.
bool IsHeld(const std::string& nativePath);

/// The same for `name` in the open directory `directoryFd`, never following a symbolic link.
bool IsHeldAt(int directoryFd, const std::string& name);

} // namespace platform::sharing
