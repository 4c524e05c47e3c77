// The file copy of the tree copy, which knows its source from the directory search already.
#pragma once

#include "platform/FileSystem.h"
#include "platform/UserInterface.h"

#include <cstdint>
#include <string>

/// CopyFileWithProgress for a source that a directory search has just described (`found`), into a
/// target directory that exists: the source is not looked up again.
int64_t CopyFoundFile(void* owner, const std::string& source, const platform::FileInfo& found,
                      const std::string& target, platform::ProgressWindow* progress);
