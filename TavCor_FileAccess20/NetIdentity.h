// The installation's network identity (net.id) and each project's own information file
// ("project.inf" in the project directory: the identity and the project's record line).
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <cstdint>

/// The identity of net.id; 0 when not yet made.
uint32_t get_PRJTavNetID();
/// A new random non-zero identity.
uint32_t NetID_Make();
/// Writes net.id. 0 or -1.
int NetID_Save(uint32_t id);
/// Reads the project information of the slot's directory. 0, -2 none, -1 unreadable.
int NetID_ReadPrjInfo(int slot, PRJ& record, uint32_t& id);
/// Writes the project information into the slot's directory. 0 or -1.
int NetID_WritePrjInfo(int slot, const PRJ& record, uint32_t id);
