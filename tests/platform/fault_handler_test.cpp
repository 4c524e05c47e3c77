// The fault handler in child processes that really fault: codes, addresses, access kind, backtrace,
// and the way the process ends afterwards.
#include "platform/FaultHandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// noinline keeps each faulting function from being merged into its caller, and no_sanitize removes
// the sanitizer checks so the bad access reaches the hardware and raises the signal.
#define NO_SANITIZE __attribute__((noinline, no_sanitize("address", "undefined")))

NO_SANITIZE void ReadNull() {
    // The volatile pointer forces a real load, so the null read cannot be left out.
    int* volatile pointer = nullptr;
    [[maybe_unused]] volatile int value = *pointer;
}

NO_SANITIZE void WriteLowAddress() {
    int* volatile pointer = reinterpret_cast<int*>(0x10);
    *pointer = 1;
}

NO_SANITIZE void DivideByZero() {
    // Both operands volatile: the compiler turns a constant numerator into a comparison.
    volatile int numerator = 7;
    volatile int zero = 0;
    [[maybe_unused]] volatile int value = numerator / zero;
}

NO_SANITIZE void IllegalInstruction() {
    // The expected signal for this case is SIGILL.
    __builtin_trap();
}

// What the child reports through the pipe.
struct Report {
    uint32_t code = 0;
    uintptr_t faultAddress = 0;
    bool write = false;
    bool instructionKnown = false;
    bool backtraceStartsAtFault = false;
    bool backtraceHasLines = false;
};

struct Outcome {
    Report report;
    int status = 0;
};

// The handler callback captures nothing, so the child's pipe end and its exit code reach it
// through these globals.
int g_reportPipe = -1;
std::optional<int> g_exitCode;

// Runs `fault` in a child with the handler installed; the callback reports and asks for g_exitCode.
Outcome RunFaultingChild(void (*fault)(), std::optional<int> exitCode) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t child = fork();
    // The child closes the read end, installs the handler and then faults; _exit(99) runs only if
    // fault returns.
    if (child == 0) {
        close(fds[0]);
        g_reportPipe = fds[1];
        g_exitCode = exitCode;
        platform::InstallFaultHandler([](const platform::FaultInfo& fault) {
            Report report;
            report.code = fault.code;
            report.faultAddress = fault.faultAddress;
            report.write = fault.write;
            // instructionKnown records whether the handler got a non-zero instruction address.
            report.instructionKnown = fault.instructionAddress != 0;
            report.backtraceStartsAtFault =
                fault.frameCount > 0 && reinterpret_cast<uintptr_t>(fault.frames[0]) == fault.instructionAddress;
            report.backtraceHasLines = !platform::FaultBacktraceLines(fault).empty();
            [[maybe_unused]] ssize_t written = write(g_reportPipe, &report, sizeof report);
            // Returning nullopt lets the signal's default action end the child, while a value
            // becomes its exit status, as the tests below show.
            return g_exitCode;
        });
        fault();
        _exit(99);
    }
    // With the parent's write end closed, the read returns end-of-file instead of blocking if the
    // child dies without writing.
    close(fds[1]);
    Outcome outcome;
    EXPECT_EQ(read(fds[0], &outcome.report, sizeof outcome.report), static_cast<ssize_t>(sizeof outcome.report));
    close(fds[0]);
    waitpid(child, &outcome.status, 0);
    return outcome;
}

// In every case the report must carry the code, a known instruction address and a backtrace whose
// first frame is that address, and the child must die by the matching signal.
TEST(FaultHandler, ReportsFaultsWithTheirExceptionCodes) {
    struct Case {
        const char* name;
        void (*fault)();
        uint32_t code;
        int signal;
    };
    const Case cases[] = {
        {"read of null", ReadNull, platform::kExceptionAccessViolation, SIGSEGV},
        {"write to a low address", WriteLowAddress, platform::kExceptionAccessViolation, SIGSEGV},
        {"integer division by zero", DivideByZero, platform::kExceptionIntegerDivideByZero, SIGFPE},
        {"illegal instruction", IllegalInstruction, platform::kExceptionIllegalInstruction, SIGILL},
    };
    for (const Case& c : cases) {
        Outcome outcome = RunFaultingChild(c.fault, std::nullopt);
        EXPECT_EQ(outcome.report.code, c.code) << c.name;
        EXPECT_TRUE(outcome.report.instructionKnown) << c.name;
        EXPECT_TRUE(outcome.report.backtraceStartsAtFault) << c.name;
        EXPECT_TRUE(outcome.report.backtraceHasLines) << c.name;
        // Without an exit code the signal's default action ends the child.
        ASSERT_TRUE(WIFSIGNALED(outcome.status)) << c.name;
        EXPECT_EQ(WTERMSIG(outcome.status), c.signal) << c.name;
    }
}

// The null read reports a read at address 0, and the store to 0x10 reports a write at 0x10; exit
// code 1 lets each child end normally.
TEST(FaultHandler, AccessViolationTellsReadFromWriteAndTheAddress) {
    Outcome read = RunFaultingChild(ReadNull, 1);
    EXPECT_FALSE(read.report.write);
    EXPECT_EQ(read.report.faultAddress, 0u);
    Outcome written = RunFaultingChild(WriteLowAddress, 1);
    EXPECT_TRUE(written.report.write);
    EXPECT_EQ(written.report.faultAddress, 0x10u);
}

// A value returned by the callback becomes the child's normal exit status.
TEST(FaultHandler, CallbackChoosesTheExitCode) {
    Outcome outcome = RunFaultingChild(ReadNull, 3);
    ASSERT_TRUE(WIFEXITED(outcome.status));
    EXPECT_EQ(WEXITSTATUS(outcome.status), 3);
}

} // namespace
