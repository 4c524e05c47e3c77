// Blocking and releasing projects: the status bits "locked" (a project checked out on its own) and
// "moved out" (taken away with a host check-out), the administrator's emergency release, and the
// removal of a project's lock information file.
#pragma once

#include <string_view>

/// Kinds of SetProjectStatusBit.
enum StatusBitKind : int {
    kSetMovedOut = 1,
    kClearMovedOut = 2,
    kSetLocked = 3,
    kClearLocked = 4,
};

/// Sets or clears one status bit. The status is read, tested and written under the record's lock, so
/// two workstations locking the same project at once cannot both succeed. Returns 1 when the stored
/// status afterwards is the wanted one, also for a project that is not in the administration and for
/// an unknown kind (nothing is written then); 0 when the bit already had the wanted state (kinds 1, 3,
/// 4) or the change did not stick.
int SetProjectStatusBit(std::string_view name, int kind);

/// `quillon <name> -unblock`: clears the locked and moved-out bits of a project and removes its
/// project check-out file. A moved-out project whose host is still checked out (the host's check-out
/// file lies in the administration directory) is left as it is: -20. Failures are reported to the
/// user and returned as the store's error codes (-3 unknown project, -13/-14 rights, -19 unknown
/// host, -6 host not reachable, ...); 0 on success.
int UnblockProject(std::string_view paddedName);

/// Deletes the lock information file the store names for a project, when it exists. Non-zero only
/// when that file exists and could not be deleted (for example while a program holds it).
int DeleteLockInformationFile(std::string_view name);
