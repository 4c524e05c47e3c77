// Whole directory trees: copying with a progress window, deleting with retry, and summing sizes.
#pragma once

#include "platform/UserInterface.h"

#include <cstdint>
#include <string_view>

/// Result of CopyTree when a target directory cannot be created.
inline constexpr uint64_t kCopyTreeFailed = 0xFFFFFF;

/// Copies every file of `source` (and, when `recursive`, of its subdirectories) into `target` with
/// CopyFileWithProgress, announcing each target file as the progress window's title (`progress` may be
/// null). Returns the bytes copied; kCopyTreeFailed after an error box when a target directory cannot
/// be created. Symbolic links are copied as links, never followed; a FIFO or device is reported and skipped.
/// A source that is itself a symbolic link is refused like a missing one (box, nothing copied).
uint64_t CopyTree(void* owner, std::string_view source, std::string_view target, platform::ProgressWindow* progress,
                  bool recursive);

/// As CopyTree, copying only the files whose names match `pattern` ("*", "zsy*.*"); `complete` is
/// set false when an entry could not be copied (after its box) or a directory could not be read.
uint64_t CopyTreeMatching(void* owner, std::string_view source, std::string_view target,
                          platform::ProgressWindow* progress, bool recursive, std::string_view pattern, bool& complete);

/// Deletes a directory tree, read-only files included; symbolic links are removed as links and a volume
/// mounted below is never entered. A file that cannot be deleted (for example
/// one another process holds) is offered Retry and Cancel; after Cancel the others are still deleted.
/// True when the directory is gone.
bool DeleteTree(std::string_view path);

/// The sum of the sizes of the files below `directory` whose names match `pattern` ("*.*", "*.dat"),
/// with those of all subdirectories when `recursive`. A directory that is a symbolic link counts nothing.
uint64_t TreeSize(std::string_view directory, std::string_view pattern, bool recursive);
