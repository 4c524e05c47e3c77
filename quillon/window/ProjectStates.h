// The state of a project as the trees show it: checked out, moved out with its host, in use by the
// CAD program, unreachable, or normal.
#pragma once

#include "quillon/extern/ProjectRecord.h"

#include <cstdint>
#include <set>
#include <string_view>

/// True when the project's lock information file exists and cannot be deleted: the CAD program
/// holds it. A file that no program holds is removed on the way.
bool ProjectInUse(const PRJ& record);

/// The state of a project from its record. `unreachableNumbers` are the projects whose path failed
/// the last check; `hostUnreachable` is set when the host did not answer the refresh's ping.
uint32_t ProjectStateOf(const PRJ& record, const std::set<uint32_t>& unreachableNumbers, bool hostUnreachable);

/// The state of a project by name, with a fresh look-up; 0 when the project is not known.
uint32_t ProjectStateByName(std::string_view name, const std::set<uint32_t>& unreachableNumbers);
