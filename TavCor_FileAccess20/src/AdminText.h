// Small whole-file reads and atomic replacements of the administration directory's text files.
#pragma once

#include "TavCor_FileAccess20/TextFiles.h"

#include <optional>
#include <string>
#include <string_view>

namespace store {

/// Test seam: the `call`-th step (1, 2, ...) of the next whole-file replacements fails as a full
/// disk would (error 112); 0 switches it off. Steps: create, write, flush, rename.
void InjectReplaceFault(int call);

/// The text of a file in the administration directory (slot 23).
std::optional<std::string> ReadAdministrationText(std::string_view name);

} // namespace store
