// The way back from a host check-out or check-in that was cut off, offered at the window's start.
#include "quillon/checkout/HostCheckout.h"

#include "quillon/app/MessageOutput.h"

int OfferCheckoutRecovery() {
    if (!FindInterruptedCheckout())
        return 1;
    platform::Answer answer =
        MessageOutputButtons(platform::Buttons::YesNo, kMessageWarning, "%s",
                             "A host check-out or check-in of this computer did not finish.\n\n"
                             "Bring this computer back to checked in now (its projects are released, the private\n"
                             "administration directory is put back)?");
    return answer == platform::Answer::Yes ? UndoHostCheckout() : 0;
}
