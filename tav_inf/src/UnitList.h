// The process-wide list of open units and the registry of open file names.
#pragma once

#include "Unit.h"

#include <memory>
#include <string>
#include <string_view>

namespace tavinf {

/// The unit with this number, or null.
Unit* FindUnit(int number);
/// Whether a unit with this full name (compared without regard to case) is open.
bool IsNameOpen(std::string_view fullName);
/// Number of open units.
int OpenUnitCount();
/// Links a unit into the list; its number is its file handle.
Unit* LinkUnit(std::unique_ptr<Unit> unit);
/// Unlinks and frees a unit.
void UnlinkUnit(const Unit* unit);

/// Enters an opened file into the open-file registry (access 2 for writing, 1 for reading).
void RegisterOpenFile(int handle, std::string_view name, int access);
void UnregisterOpenFile(int handle);

} // namespace tavinf
