// The window face of quillon: the program without arguments, or with "path -checkout", opens the
// workstation window. The window lives in its own library; the program registers it here, so that
// the dispatcher and its tests need no window system.
#pragma once

#include <string>

/// Runs the window modally; 0 when it was shown and closed, 1 when it could not be shown.
using WindowFace = int (*)();

/// Registers the window face (the program does, at its start).
void SetWindowFace(WindowFace face);
/// The registered face; null when this build of the procedures has none.
WindowFace GetWindowFace();

/// The process-wide check-out target: the argument of "-checkout" (at most 255 characters), and the
/// project name that a single project check-out shows.
const std::string& CheckoutTarget();
void SetCheckoutTarget(const std::string& target);
