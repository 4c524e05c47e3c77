// Kill points for crash tests: a SIGKILL as `kill -9` would deliver it, nothing cleaned up.
#include "platform/KillPoint.h"

#include <csignal>
#include <cstdlib>

namespace platform {

void KillPoint(std::string_view point) {
    const char* wanted = std::getenv("TARVELMOOR_KILL_AT");
    if (wanted && point == wanted)
        ::raise(SIGKILL);
}

} // namespace platform
