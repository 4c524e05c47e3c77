// Recursive removal and copying of directory trees on product paths, with a progress window: what the
// shell's delete and copy operations do without asking (read-only files included, existing files
// overwritten).
#pragma once

#include "platform/UserInterface.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace veskadel {

/// The error number of a tree operation that the user stopped in its progress window.
inline constexpr uint32_t kErrorCancelled = 1223;

/// The text of an error number of the tree operations, as the user sees it.
std::string TreeErrorText(uint32_t error);

/// Deletes a file, or a directory with everything below it; read-only flags are cleared first,
/// symbolic links are removed, never followed, and a volume mounted below is never entered (its
/// directory then stays and fails the removal). 0, or the error number of the first failure.
uint32_t DeleteTree(std::string_view productPath, platform::ProgressWindow& progress);

/// Copies every entry of the source directory (hidden ones and sub-directories too) into the target
/// directory, which must exist; existing files are overwritten, read-only ones too. Symbolic links are
/// copied as links; a FIFO or device is skipped and reported as 50 once the rest is copied; a file
/// system mounted below is not entered. 0, or the first error number.
uint32_t CopyDirectoryContents(std::string_view sourceDirectory, std::string_view targetDirectory,
                               platform::ProgressWindow& progress);

} // namespace veskadel
