// Creating a project, and copying one under a new name (for the hosts and projects tree).
#pragma once

#include <cstdint>
#include <string_view>

/// Creates a project on a host, its directory named after the project (`byName`) or its number. A
/// private project sounds a warning but is created. 0, or the store's code after a warning beep.
int ProjectCreate(std::string_view name, std::string_view host, bool byName);

/// Copies project `sourceNumber` under `newName` onto `host` (empty: the source's host; "localhost"
/// in a stand-alone installation), with its attributes. 0 and the new number, or an error code.
int ProjectCopy(std::string_view newName, uint32_t sourceNumber, std::string_view host, uint32_t& newNumber);

/// The naming of a new project's directory: the administration's setting (2 and 3 mean by name),
/// unless the user may choose (lzdarf3) and asked with "-nr" or "-name".
bool CreateByName(int nameCtrlSetting, std::string_view choice, bool mayChoose);
