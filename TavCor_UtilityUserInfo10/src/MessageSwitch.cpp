// The process-wide switch for the store library's interactive messages.
#include "TavCor_UtilityUserInfo10/UtilityUserInfo.h"

#include <atomic>

namespace {
std::atomic<int> g_interactiveMessages{1};
}

int Msg2usr_Switch(int on) {
    return g_interactiveMessages.exchange(on != 0 ? 1 : 0);
}

int Msg2usr_State() {
    return g_interactiveMessages.load();
}
