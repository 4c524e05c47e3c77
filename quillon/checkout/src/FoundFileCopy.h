// The file copy of the tree copy, which has its source from the walk of the tree already.
#pragma once

#include "platform/FileSystem.h"
#include "platform/UserInterface.h"

#include <cstdint>
#include <string>

/// CopyFileWithProgress for a source that a tree walk has opened (`opened`) and described (`found`),
/// into a target directory that exists: the source is not looked up again by its path `source`, so
/// an entry swapped for a link meanwhile is never followed.
int64_t CopyFoundFile(void* owner, const std::string& source, platform::File opened, const platform::FileInfo& found,
                      const std::string& target, platform::ProgressWindow* progress);
