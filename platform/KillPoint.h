// Named points inside multi-step changes where a test or a reliability run can have the process
// killed, so that what a kill at exactly that moment leaves behind can be recovered and checked.
#pragma once

#include <string_view>

namespace platform {

/// Kills this process with SIGKILL when the environment variable TARVELMOOR_KILL_AT names `point`;
/// does nothing otherwise.
void KillPoint(std::string_view point);

} // namespace platform
