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

/// Deletes a file, or a directory with everything below it; read-only flags are cleared first and
/// symbolic links are removed, never followed. 0, or the error number of the first failure.
uint32_t DeleteTree(std::string_view productPath, platform::ProgressWindow& progress);

/// Copies every entry of the source directory (hidden ones and sub-directories too) into the target
/// directory, which must exist; existing files are overwritten, read-only ones too. A linked directory
/// is copied like a real one, but never twice on the way down (no loops). 0, or the first error number.
uint32_t CopyDirectoryContents(std::string_view sourceDirectory, std::string_view targetDirectory,
                               platform::ProgressWindow& progress);

} // namespace veskadel
