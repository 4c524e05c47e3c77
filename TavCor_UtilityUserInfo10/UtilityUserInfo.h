// User notices of the product and the store library's switch for interactive messages.
#pragma once

/// Switches interactive messages of the store library on (1) or off (0); returns the previous state.
int Msg2usr_Switch(int on);
/// The current state of that switch (1 on, 0 off).
int Msg2usr_State();

/// Shows the numbered notice `textNumber` (line 1) in an information box.
void hinweisBox(int textNumber, int flags);

/// Shows a modeless notice that work is in progress; returns a handle (> 0), or 0 when none could
/// be shown. cancelGuiMessageInProcess removes it; unknown handles are ignored.
int sendGuiMessageInProcess(int textNumber, int flags);
void cancelGuiMessageInProcess(int handle);
