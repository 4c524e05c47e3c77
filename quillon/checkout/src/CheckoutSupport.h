// The boxes and file removals that the check-out and check-in procedures share.
#pragma once

#include "platform/UserInterface.h"

#include <string>
#include <string_view>

/// Numbered message 3/`number` with `subject`, two line feeds and the last error's text, as an error.
void ReportFileFailure(int number, const std::string& subject);

/// An error box in the foreground with the program's caption.
void ErrorBox(const std::string& text);

/// A warning box with its own caption.
void WarningBox(const std::string& caption, const std::string& text);

/// Clears the attributes of a check-out file and deletes it. A file that stays is reported with
/// numbered message 3/3; a missing one with 3/5 when `reportMissing`. True when it is gone.
bool DeleteCheckoutFile(const std::string& path, bool reportMissing);

/// Writes, reads back and deletes "InstallRoot\ChkOut_Test": true when the machine-wide settings
/// can be written.
bool MachineSettingsWritable();

/// Tells the step observer of the tests that a step of a host check-out or check-in is done.
void CheckoutStepDone(int step);
