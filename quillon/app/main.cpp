// quillon: one administration command per call, or the workstation window.
#include "quillon/app/QuillonApp.h"
#include "quillon/app/WindowFace.h"
#include "quillon/window/DesktopUserInterface.h"
#include "quillon/window/WindowMain.h"

#include <cstdlib>

int main(int argc, char** argv) {
    SetWindowFace(RunWorkstationWindow);
    CommandBoxes boxes;
    QuillonApp application(argc, argv);
    std::exit(application.run());
}
