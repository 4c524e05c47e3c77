// Running the workstation window.
#include "quillon/window/WindowMain.h"

#include "TavCor_Reg10/TavCor_Reg10.h"
#include "platform/ScriptedUserInterface.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/QuillonApp.h"
#include "quillon/checkout/HostCheckout.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/QtUserInterface.h"

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

// Any one of the three variables, set and non-empty, counts as a display.
bool HasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

int RunWorkstationWindow() {
    // An already running QApplication is accepted even when no display variable is set.
    if (!HasDisplay() && !QApplication::instance()) {
        MessageOutput(kMessageError, "The workstation window needs a display, and none is set (DISPLAY).\n"
                                     "Run one command instead; the usage text lists them.\n");
        return 1;
    }
    // These are static because QApplication keeps argc and argv and needs them valid for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "quillon";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    // An existing application is reused; only an application created here is destroyed on return.
    if (!QApplication::instance())
        application = std::make_unique<QApplication>(argc, argv);
    QtUserInterface qtInterface;
    // The Qt interface stays installed for the rest of the function, which covers the recovery
    // offer and the window.
    platform::ScopedUserInterface scoped(qtInterface);
    OfferCheckoutRecovery();
    CQuillonDlg::Options options;
    options.registryKey = QuillonApp::RegistryKeyOf(NSYST_GetResRegBaseStr());
    CQuillonDlg window(options);
    // exec blocks until the window closes, and the function then returns 0.
    window.exec();
    return 0;
}
