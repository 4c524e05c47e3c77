// Copying one file between native paths, for walks that already know both directories' native paths:
// translating a product path for every new file would search the target directory each time.
#pragma once

#include <string>

namespace veskadel {

/// Copies contents, times, permission bits and DOS attributes, overwriting the target, with the
/// platform's sharing rules (a held file fails with 32). A failed copy leaves no target behind; a
/// FIFO or device is refused (50) and set-ID bits stay only with their owner. False with the last
/// error set.
bool CopyFileNative(const std::string& from, const std::string& to);

/// Deletes a file, clearing its read-only state first. False with the last error set.
bool DeleteFileNative(const std::string& path);

} // namespace veskadel
