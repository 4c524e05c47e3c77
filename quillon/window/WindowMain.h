// The window face's entry: the Qt application, the Qt user interface and the main window.
#pragma once

/// Opens the workstation window and returns when it closes: 0, or 1 (with a message) when there
/// is no display to show it on.
int RunWorkstationWindow();
