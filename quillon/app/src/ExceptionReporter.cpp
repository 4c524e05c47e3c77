// Fault texts, the fault box and the hook into the platform's fault handler.
#include "quillon/app/ExceptionReporter.h"

#include "platform/UserInterface.h"

#include <cstdio>
#include <unistd.h>

namespace {

// Flushes only if the stream's lock is free right now. ftrylockfile returns non-zero when another
// thread holds the lock, and the flush is then skipped instead of blocking. fflush_unlocked is
// used because this thread already holds the lock it has just taken.
void FlushWithoutWaiting(FILE* stream) {
    if (ftrylockfile(stream) != 0)
        return;
    fflush_unlocked(stream);
    funlockfile(stream);
}

// Text for each fault code that needs no addresses. The access violation is absent because
// FormatExceptionReport writes its own text with both addresses, and nullptr sends any unlisted
// code to the "Unknown exception" form.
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

// The report is built inside the signal handler: a fixed buffer and hand-made number formatting,
// since the faulting code may hold the allocator's lock or stdio's.
class ReportText {
public:
    // Terminating at once means the buffer holds a valid empty string even if nothing is ever
    // appended.
    ReportText(char* buffer, size_t size) : m_buffer(buffer), m_size(size) { terminate(); }
    // Appends one character at a time through put, so text that does not fit is cut silently
    // instead of running past the buffer.
    void text(const char* part) {
        while (*part)
            put(*part++);
        terminate();
    }
    /// At least eight hexadecimal digits, as "%08X" (or "%08x" in lower case) shows them.
    void hex(uint64_t value, bool upper = true) {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char reversed[16];
        int count = 0;
        // Digits come out least significant first. The 16 slots hold every digit of a 64-bit
        // value, and the do-while writes one digit for zero. Example: 0x1F gives reversed "F1" and
        // count 2, then six pad zeros and "1F", so "0000001F".
        do {
            reversed[count++] = digits[value & 0xF];
            value >>= 4;
        } while (value != 0);
        for (int pad = count; pad < 8; ++pad)
            put('0');
        while (count > 0)
            put(reversed[--count]);
        terminate();
    }

private:
    // Keeps one byte free for the terminator: at most size - 1 characters are stored, and a size
    // of 0 stores none.
    void put(char c) {
        if (m_length + 1 < m_size)
            m_buffer[m_length++] = c;
    }
    // put keeps m_length below m_size, so this index is always inside the buffer when m_size is
    // non-zero.
    void terminate() {
        if (m_size > 0)
            m_buffer[m_length] = '\0';
    }
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

} // namespace

// Picks one of three texts: an access violation with its fault and instruction addresses, a fixed
// text from FixedText, or the raw code and instruction address. The result is terminated whenever
// size is non-zero and is cut at size - 1 characters.
void FormatExceptionReport(const platform::FaultInfo& fault, char* buffer, size_t size) {
    ReportText report(buffer, size);
    if (fault.code == platform::kExceptionAccessViolation) {
        // Addresses are shown whole: on a 64-bit system eight digits would hide the upper half.
        report.text(fault.write ? "The thread tried to write to the virtual address [" : "The thread tried to read from the virtual address [");
        report.hex(fault.faultAddress);
        report.text(fault.write ? "] at location [" : "] at location[");
        report.hex(fault.instructionAddress);
        report.text("] for which it does not have the appropriate access.");
    } else if (const char* fixed = FixedText(fault.code)) {
        report.text(fixed);
    } else {
        report.text("Unknown exception:\nCode: 0x");
        // The code is shown in upper case and the address in lower case, each padded to at least
        // eight digits.
        report.hex(fault.code);
        report.text("\nAddress: 0x");
        report.hex(fault.instructionAddress, false);
    }
}

// Formats into a stack buffer of kExceptionReportSize and copies it into the returned string,
// which allocates, unlike FormatExceptionReport.
std::string ExceptionReportText(const platform::FaultInfo& fault) {
    char buffer[kExceptionReportSize];
    FormatExceptionReport(fault, buffer, sizeof buffer);
    return buffer;
}

// Every fault gets the box first. Only an access violation goes on to the backtrace and the
// flushes and returns 1; every other code returns an empty optional right after the box.
std::optional<int> ExceptionReporter(const platform::FaultInfo& fault) {
    char text[kExceptionReportSize];
    FormatExceptionReport(fault, text, sizeof text);
    platform::userInterface().faultBox(kExceptionCaption, text);
    if (fault.code != platform::kExceptionAccessViolation)
        return std::nullopt;
    // The stack dump goes where the log stream writes, past its lock.
    platform::WriteFaultBacktrace(fault, STDERR_FILENO);
    // The process ends without running exit handlers: what the program printed must not stay in a
    // buffer, unless another thread is writing it just now, which is not waited for.
    FlushWithoutWaiting(stdout);
    FlushWithoutWaiting(stderr);
    return 1;
}

// Hands ExceptionReporter to platform::InstallFaultHandler. The reporter's FaultInfo parameter and
// optional result are what that handler works with.
void InstallExceptionGuard() {
    platform::InstallFaultHandler(ExceptionReporter);
}
