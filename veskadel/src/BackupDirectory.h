// The numbered backup directories "backup-n" below a backup root.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskadel {

/// One more than the largest n among the root's sub-directories named "backup-" and digits; 0 when
/// there is none. Nothing when the root cannot be listed (reported to the error channel).
std::optional<int> FindFreeBackupNumber(std::string_view root);

/// Creates the directory and asks the file system to compress what is written into it (ignored where
/// the file system has no compression). False when it cannot be created.
bool CreateCompressedDirectory(std::string_view productPath);

} // namespace veskadel
