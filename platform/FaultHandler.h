// The program's guard against hardware faults: SIGSEGV, SIGBUS, SIGFPE and SIGILL become the
// exception codes that the reporter knows, with the addresses and a backtrace of the fault.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Exception codes, as the reporter names them.
enum ExceptionCode : uint32_t {
    kExceptionAccessViolation = 0xC0000005,
    kExceptionDatatypeMisalignment = 0x80000002,
    kExceptionArrayBoundsExceeded = 0xC000008C,
    kExceptionFloatDivideByZero = 0xC000008E,
    kExceptionFloatInexactResult = 0xC000008F,
    kExceptionFloatInvalidOperation = 0xC0000090,
    kExceptionFloatOverflow = 0xC0000091,
    kExceptionFloatUnderflow = 0xC0000093,
    kExceptionIntegerDivideByZero = 0xC0000094,
    kExceptionIntegerOverflow = 0xC0000095,
    kExceptionPrivilegedInstruction = 0xC0000096,
    kExceptionIllegalInstruction = 0xC000001D,
};

/// What the handler learnt about a fault. Valid only during the callback.
struct FaultInfo {
    uint32_t code = 0;                ///< the exception code
    int signal = 0;                   ///< the signal that carried it
    int signalCode = 0;               ///< its si_code
    uintptr_t faultAddress = 0;       ///< the address that could not be accessed (or the faulting one)
    uintptr_t instructionAddress = 0; ///< where the program was; 0 where the machine context has none
    bool write = false;               ///< an access violation on writing; false for reading or when unknown
    void* const* frames = nullptr;    ///< return addresses of the backtrace, innermost first
    int frameCount = 0;
};

/// Called on the faulting thread, inside the signal handler, on the alternate stack. Returns the exit
/// code to end the process with, or nothing to let the signal's default action follow (core dump).
using FaultCallback = std::function<std::optional<int>(const FaultInfo&)>;

/// Installs the handler for SIGSEGV, SIGBUS, SIGFPE and SIGILL and an alternate signal stack for the
/// calling thread (so a stack overflow can still be reported there). A fault inside the callback, or a
/// second fault while one is reported, takes the default action at once.
void InstallFaultHandler(FaultCallback callback);

/// Gives the calling thread an alternate signal stack too (threads started after the installation).
void PrepareFaultStackForThisThread();

/// The backtrace of a fault as text lines, one per frame ("module(function+offset) [address]").
std::vector<std::string> FaultBacktraceLines(const FaultInfo& fault);

/// Writes the backtrace lines to a descriptor without allocating memory, for callbacks that must not.
void WriteFaultBacktrace(const FaultInfo& fault, int fd);

} // namespace platform
