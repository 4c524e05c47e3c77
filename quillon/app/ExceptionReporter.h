// The reporter of the guard around the dispatcher: tells the user what a fault was and decides how
// the process ends.
#pragma once

#include "platform/FaultHandler.h"

#include <optional>
#include <string>

/// Caption of the fault box.
inline constexpr const char* kExceptionCaption = "Exception Information";

/// The text the fault box shows for a fault.
std::string ExceptionReportText(const platform::FaultInfo& fault);

/// Shows the fault box (hand icon). An access violation also writes the stack dump, one frame per
/// line, to the console/log stream, flushes the standard streams and ends the process with exit code 1;
/// every other fault returns
/// nothing, so the signal's default action follows.
std::optional<int> ExceptionReporter(const platform::FaultInfo& fault);

/// Installs ExceptionReporter as the process's fault handler.
void InstallExceptionGuard();
