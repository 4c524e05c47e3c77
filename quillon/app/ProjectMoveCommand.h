// Moving a project with its directory tree to another host.
#pragma once

#include <string_view>

/// Moves a project to `host`: its directory tree first, then its record, under the record's lock.
/// 0; -1 when it already lives there or a step failed; -4 when the target directory exists; -5 for a
/// private project; -6 for a link or an unreachable directory or host; -7 when the record is locked or
/// the project is in use; or the look-up's, permission's or host's code.
int ProjectMove(std::string_view name, std::string_view host);
