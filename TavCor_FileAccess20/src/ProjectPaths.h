// Where a project lives: its host's project root and its entry name, and the name rules.
#pragma once

#include "quillon/extern/ProjectRecord.h"

#include <string>
#include <string_view>

namespace store {

/// The project root of a host with a trailing backslash: "localhost" is the local project root
/// (slot 31), any other host "\\HOST\share\prj\" from data.cfg. 0, -19 unknown host, -6 no path.
int HostProjectRoot(std::string_view host, std::string& root);
/// "name.prj" for a project named by name, else "n%.7u.prj".
std::string EntryName(const PRJ& record);
/// A name a project may have: 1 to 50 characters, no leading blank, no "#" first, no control
/// characters, no "/", "\", "..", nor the characters Windows refuses in file names.
bool IsValidProjectName(std::string_view name);

/// Copies a directory tree (contents and times of every file); the target may exist.
bool CopyDirectoryTree(const std::string& from, const std::string& to);

} // namespace store
