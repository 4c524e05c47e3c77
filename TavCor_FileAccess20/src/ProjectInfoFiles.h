// Files the store keeps inside a project directory: "project.inf" (network identity and the
// project's record line) and "project.uid" (the project's unique identifier).
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <cstdint>
#include <string>

namespace store {

bool WriteProjectInfo(const std::string& directory, const PRJ& record, uint32_t id);
/// 0, -2 when there is none, -1 when it cannot be read.
int ReadProjectInfo(const std::string& directory, PRJ& record, uint32_t& id);
/// Writes a fresh random identifier (RFC 4122 version 4 text).
bool WriteNewProjectUid(const std::string& directory);

} // namespace store
