// Error numbers of failed file-system calls, told apart as the original's callers expect them.
#pragma once

#include <string>

namespace platform {

/// Sets the last error for a call on `nativePath` that failed with `errnoValue`: a missing name gives
/// 2 when its directory exists and 3 when the directory is missing too; other values map as usual.
uint32_t SetLastErrorForPath(int errnoValue, const std::string& nativePath);

/// The directory part of a native path ("." for a bare name, "/" for a name in the root).
std::string NativeParent(const std::string& nativePath);

} // namespace platform
