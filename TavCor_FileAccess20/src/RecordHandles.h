// The handles of open_prj_info: each an own open file description of project.dat, so its record
// locks belong to it alone, with a current position.
#pragma once

#include "AdminFile.h"
#include "ProjectIndex.h"

#include <memory>

namespace store {

struct RecordHandle {
    int slot = 0;
    AdminFile file;
    int position = 1;
};

/// The handle's state; null for an unknown handle.
RecordHandle* HandleOf(int handle);
int RegisterHandle(int slot, AdminFile file);
void CloseHandle(int handle);
void CloseAllHandles();

} // namespace store
