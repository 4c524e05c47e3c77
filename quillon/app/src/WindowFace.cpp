// The registered window face and the check-out target.
#include "quillon/app/WindowFace.h"

namespace {

WindowFace g_face = nullptr;
std::string g_checkoutTarget;

} // namespace

void SetWindowFace(WindowFace face) {
    g_face = face;
}

WindowFace GetWindowFace() {
    return g_face;
}

const std::string& CheckoutTarget() {
    return g_checkoutTarget;
}

void SetCheckoutTarget(const std::string& target) {
    g_checkoutTarget = target.substr(0, 255);
}
