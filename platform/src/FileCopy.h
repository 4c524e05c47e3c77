// Copying the content, times and permissions of an open file: shared by the copies of single files
// and the copies of walked trees.
#pragma once

#include "platform/FileSystem.h"

#include <sys/stat.h>

#include <string>

namespace platform {

/// Copies an open source into a native target (never through a link standing at the target), with
/// times, permissions and DOS attributes; a failed copy leaves no target behind.
bool CopyOpenFile(File& source, const std::string& nativeTarget, bool failIfExists);

/// The permission bits a copy keeps: the source's, without set-user-ID or set-group-ID unless the
/// copy has the same owner or group.
mode_t KeptMode(const struct stat& source, int targetFd);

} // namespace platform
