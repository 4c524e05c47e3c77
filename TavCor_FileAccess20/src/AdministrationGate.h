// Daily writers and maintenance kept apart on project.dat itself, so that it works across
// workstations on the network file system and vanishes with a killed process: every writer holds a
// shared open-file-description lock on one byte far beyond the records while it holds any lock of
// the file; a conversion or rebuild holds that byte exclusively from its first read until its new
// file is in place. Readers take nothing and are never kept waiting.
#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace store {

/// The gate byte: above every record offset, below the sharing marks of the platform.
inline constexpr uint64_t kGateOffset = uint64_t{1} << 61;

/// Waits the bounded lock time for maintenance to finish, then holds the gate shared on `file`.
/// Nothing to wait for when this process keeps the file itself. False with 33 when it stayed kept.
bool EnterAsWriter(platform::File& file);
void LeaveAsWriter(platform::File& file);

/// True when `file` is still the file that `productPath` names (a rebuild renames a new one there).
bool IsCurrentFile(const platform::File& file, const std::string& productPath);

/// Keeps every other writer of the file at `productPath` out until ReleaseAdministrations: 0, -2 when
/// the file is missing, -7 when writers stayed in for the bounded lock time.
int KeepAdministration(const std::string& productPath);
/// Lets the other writers in again on every file this process keeps.
void ReleaseAdministrations();

} // namespace store
