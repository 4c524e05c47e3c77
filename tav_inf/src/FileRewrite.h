// The two whole-file rewrites an update open can need: turning a file of the other byte order
// around, and rewriting a file in the caller's real size.
#pragma once

#include "Unit.h"

namespace tavinf {

/// Turns every real of every block around in place, after copying the file to name + ".bak"; the
/// header is rewritten with its mark cleared at once, so an interrupted open never converts twice.
/// The copy stays only when `keepBackup`. 0 or -1 (`systemErrno` set when the system failed).
int ConvertByteOrder(Unit& unit, bool keepBackup, int& systemErrno);

/// Rewrites every series in the caller's real size by way of a ".bak" copy, which is removed
/// afterwards. 0, or -1 / -6 / -100 when the rewrite failed.
int RewriteInCallerRealSize(Unit& unit, int& systemErrno);

} // namespace tavinf
