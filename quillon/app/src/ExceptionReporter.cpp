// Fault texts, the fault box and the hook into the platform's fault handler.
#include "quillon/app/ExceptionReporter.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "platform/UserInterface.h"

#include <cinttypes>
#include <cstdio>

namespace {

const char* FixedText(uint32_t code) {
    switch (code) {
    case 0xC000008C:
        return "The thread tried to access an array element that is out of bounds and the underlying hardware "
               "supports bounds checking.";
    case 0x80000003:
        return "A breakpoint was encountered.";
    case 0x80000002:
        return "The thread tried to read or write data that is misaligned on hardware that does not provide "
               "alignment. For example, 16-bit values must be aligned on 2-byte boundaries; 32-bit values on "
               "4-byte boundaries, and so on.";
    case 0xC000008D:
        return "One of the operands in a floating-point operation is denormal. A denormal value is one that is "
               "too small to represent as a standard floating-point value.";
    case 0xC000008E:
        return "The thread tried to divide a floating-point value by a floating-point divisor of zero.";
    case 0xC000008F:
        return "The result of a floating-point operation cannot be represented exactly as a decimal fraction.";
    case 0xC0000090:
        return "This exception represents any floating-point exception not included in this list.";
    case 0xC0000091:
        return "The exponent of a floating-point operation is greater than the magnitude allowed by the "
               "corresponding type.";
    case 0xC0000092:
        return "The stack overflowed or underflowed as the result of a floating-point operation.";
    case 0xC0000093:
        return "The exponent of a floating-point operation is less than the magnitude allowed by the "
               "corresponding type.";
    case 0xC000001D:
        return "The thread tried to execute an invalid instruction.";
    case 0xC0000006:
        return "The thread tried to access a page that was not present, and the _tsystem was unable to load the "
               "page. For example, this exception might occur if a network connection is lost while running a "
               "program over the network.";
    case platform::kExceptionIntegerDivideByZero:
        return "The thread tried to divide an integer value by an integer divisor of zero.";
    case 0xC0000095:
        return "The result of an integer operation caused a carry out of the most significant bit of the result.";
    case 0xC0000026:
        return "An exception handler returned an invalid disposition to the exception dispatcher. Programmers "
               "using a high-level language such as C should never encounter this exception.";
    case 0xC0000025:
        return "The thread tried to continue execution after a noncontinuable exception occurred.";
    case 0xC0000096:
        return "The thread tried to execute an instruction whose operation is not allowed in the current machine "
               "mode.";
    case 0x80000004:
        return "A trace trap or other single-instruction mechanism signaled that one instruction has been "
               "executed.";
    case 0xC00000FD:
        return "The thread used up its stack.";
    default:
        return nullptr;
    }
}

// Addresses are shown whole: on a 64-bit system eight digits would hide the upper half.
std::string Format(const char* format, uint64_t first, uint64_t second) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, first, second);
    return buffer;
}

} // namespace

std::string ExceptionReportText(const platform::FaultInfo& fault) {
    if (fault.code == platform::kExceptionAccessViolation) {
        if (fault.write)
            return Format("The thread tried to write to the virtual address [%08" PRIX64 "] at location [%08" PRIX64
                          "] for which it does not have the appropriate access.",
                          fault.faultAddress, fault.instructionAddress);
        return Format("The thread tried to read from the virtual address [%08" PRIX64 "] at location[%08" PRIX64
                      "] for which it does not have the appropriate access.",
                      fault.faultAddress, fault.instructionAddress);
    }
    if (const char* text = FixedText(fault.code))
        return text;
    return Format("Unknown exception:\nCode: 0x%08" PRIX64 "\nAddress: 0x%08" PRIx64, fault.code,
                  fault.instructionAddress);
}

std::optional<int> ExceptionReporter(const platform::FaultInfo& fault) {
    platform::MessageBoxRequest request;
    request.text = ExceptionReportText(fault);
    request.caption = kExceptionCaption;
    request.icon = platform::Icon::Error;
    platform::userInterface().messageBox(request);
    if (fault.code != platform::kExceptionAccessViolation)
        return std::nullopt;
    std::string dump;
    for (const std::string& frame : platform::FaultBacktraceLines(fault))
        dump.append(frame).push_back('\n');
    lfperrC(dump);
    // The process ends without running exit handlers: what the program printed must not stay in a buffer.
    std::fflush(stdout);
    std::fflush(stderr);
    return 1;
}

void InstallExceptionGuard() {
    platform::InstallFaultHandler(ExceptionReporter);
}
