// Names given offline to the number-named projects of a checked-out host. Such a project's directory
// is named after its number, so the host scan at check-in finds it known and unchanged: only the
// private administration holds the new name.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

/// The number-named records of `host` in slot 23's administration. An administration that cannot be
/// read is reported (numbered message 3/1).
std::vector<PRJ> NumberNamedRecords(std::string_view host);

/// Gives every record of `host` in slot 23's administration that carries one of these numbers the name
/// it has there; a name that another record holds is marked as the reorganisation marks it. A rename
/// that fails is reported. The names changed, old to new (trimmed).
std::map<std::string, std::string> CarryOfflineNames(const std::vector<PRJ>& offline, std::string_view host);
