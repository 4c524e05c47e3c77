// The reporter of the guard around the dispatcher: tells the user what a fault was and decides how
// the process ends.
#pragma once

#include "platform/FaultHandler.h"

#include <cstddef>
#include <optional>
#include <string>

/// Caption of the fault box.
inline constexpr const char* kExceptionCaption = "Exception Information";

/// Room for the longest fault text.
inline constexpr size_t kExceptionReportSize = 512;

/// The text the fault box shows for a fault, into `buffer` (cut to fit, always terminated). Safe
/// inside a signal handler: no lock, no allocation.
void FormatExceptionReport(const platform::FaultInfo& fault, char* buffer, size_t size);
std::string ExceptionReportText(const platform::FaultInfo& fault);

/// Shows the fault box (hand icon) through the user interface's fault box, which waits for no lock.
/// An access violation also writes the stack dump, one frame per line, to standard error (the log),
/// flushes the standard streams unless another thread is writing them, and ends the process with
/// exit code 1; every other fault returns nothing, so the signal's default action follows. Takes no
/// lock and allocates nothing, so a fault that strikes while one is held cannot hang the process.
std::optional<int> ExceptionReporter(const platform::FaultInfo& fault);

/// Installs ExceptionReporter as the process's fault handler.
void InstallExceptionGuard();
