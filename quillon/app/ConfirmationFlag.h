// The process-wide confirmation flag: while it is on, commands that destroy or move data ask first
// and completion notices are shown. -erase_y, -move_y, -checkout and the window switch it off.
#pragma once

/// True while commands ask before they destroy or move data (on at process start).
bool ConfirmationOn();
void SetConfirmation(bool on);
