// The process-wide confirmation flag.
#include "quillon/app/ConfirmationFlag.h"

#include <atomic>

namespace {

// Starts on, so a command asks before erasing unless something turned the flag off.
std::atomic<bool> g_confirmation{true};

} // namespace

bool ConfirmationOn() {
    return g_confirmation.load();
}

void SetConfirmation(bool on) {
    g_confirmation.store(on);
}
