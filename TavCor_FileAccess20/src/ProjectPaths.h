// Where a project lives: its host's project root and its entry name, and the name rules.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace store {

/// The project root of a host with a trailing backslash: "localhost" is the local project root
/// (slot 31), any other host "\\HOST\share\prj\" from data.cfg. 0, -19 unknown host, -6 no path.
int HostProjectRoot(std::string_view host, std::string& root);
/// "name.prj" for a project named by name, else "n%.7u.prj".
std::string EntryName(const PRJ& record);
/// Room for an entry: a name of 50 characters and ".prj".
using EntryBuffer = std::array<char, kProjectNameLength + 4>;
/// The entry of a record with this name, number and status, written into `buffer` as EntryName writes
/// it; empty when the record has none (a name a project may not have, no number, a name by name that
/// reads as a number).
std::string_view EntryNameOf(std::string_view name, uint32_t number, uint8_t status, EntryBuffer& buffer);
/// The same for a name without trailing blanks, as a record seen in its line holds it: listings name
/// every record and trim each name once.
std::string_view EntryNameOfTrimmed(std::string_view trimmed, uint32_t number, uint8_t status, EntryBuffer& buffer);
/// A name a project may have: 1 to 50 characters, no leading blank, no "#" first, no control
/// characters, no "/", "\", "..", nor the characters Windows refuses in file names.
bool IsValidProjectName(std::string_view name);

/// "n" and seven digits: a directory of that name reads back as naming by number, so such a name
/// cannot be a project's when its directory is named by name.
bool LooksLikeNumberName(std::string_view name);

/// A directory a link file may lead to: below the UNC root, without "..", and neither the
/// administration directory, a host's project root, an ancestor of either, nor another project's
/// entry in a host's project root.
bool IsAllowedLinkTarget(std::string_view target);

/// Copies a directory tree (contents and times of every file, links as links) without leaving its file
/// system; the target may exist, files in it may not. Entries of the top level named in `leftOut` stay
/// behind. A special file (FIFO, device) fails the copy.
bool CopyDirectoryTree(const std::string& from, const std::string& to,
                       const std::vector<std::string_view>& leftOut = {});

} // namespace store
