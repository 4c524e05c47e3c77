// The fault reporter: its texts, and what happens to a process that faults under the guard.
#include "quillon/app/ExceptionReporter.h"

#include "ChildProcess.h"
#include "platform/ScriptedUserInterface.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

namespace {

platform::FaultInfo Fault(uint32_t code, uintptr_t faultAddress = 0, uintptr_t instructionAddress = 0,
                          bool write = false) {
    platform::FaultInfo fault;
    fault.code = code;
    fault.faultAddress = faultAddress;
    fault.instructionAddress = instructionAddress;
    fault.write = write;
    return fault;
}

TEST(ExceptionReporter, TextsOfTheFaults) {
    const std::pair<platform::FaultInfo, const char*> cases[] = {
        {Fault(0xC0000005, 0x10, 0x401A2B, false),
         "The thread tried to read from the virtual address [00000010] at location[00401A2B] for which it does not "
         "have the appropriate access."},
        {Fault(0xC0000005, 0x7FFE12345678, 0x55D0ABCDEF01, true),
         "The thread tried to write to the virtual address [7FFE12345678] at location [55D0ABCDEF01] for which it "
         "does not have the appropriate access."},
        {Fault(0xC0000094), "The thread tried to divide an integer value by an integer divisor of zero."},
        {Fault(0xC000008E), "The thread tried to divide a floating-point value by a floating-point divisor of zero."},
        {Fault(0x80000003), "A breakpoint was encountered."},
        {Fault(0xC00000FD), "The thread used up its stack."},
        {Fault(0xC000001D), "The thread tried to execute an invalid instruction."},
        {Fault(0xC0000096, 0, 0x1234),
         "The thread tried to execute an instruction whose operation is not allowed in the current machine mode."},
        {Fault(0xE06D7363, 0, 0xABC), "Unknown exception:\nCode: 0xE06D7363\nAddress: 0x00000abc"},
    };
    for (const auto& [fault, text] : cases)
        EXPECT_EQ(ExceptionReportText(fault), text) << std::hex << fault.code;
}

TEST(ExceptionReporter, OnlyAnAccessViolationEndsTheProcessItself) {
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface installed(ui);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExceptionReporter(Fault(0xC0000005, 0, 0x1000, true)), 1);
    EXPECT_EQ(ExceptionReporter(Fault(0xC0000094)), std::nullopt);
    EXPECT_EQ(ExceptionReporter(Fault(0xC0000091)), std::nullopt);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(ui.boxes.size(), 3u);
    for (const platform::MessageBoxRequest& box : ui.boxes) {
        EXPECT_EQ(box.caption, "Exception Information");
        EXPECT_EQ(box.icon, platform::Icon::Error);
    }
}

// Writes every box's text into a file as it is shown, so the parent sees what a dying child showed.
class BoxToFile : public platform::ScriptedUserInterface {
public:
    explicit BoxToFile(int fd) : m_fd(fd) {}
    platform::Answer messageBox(const platform::MessageBoxRequest& request) override {
        std::string line = request.caption + "|" + request.text + "\n";
        if (write(m_fd, line.data(), line.size()) < 0)
            return platform::Answer::Closed;
        return platform::Answer::Ok;
    }
    void faultBox(const char* caption, const char* text) noexcept override {
        for (const char* part : {caption, "|", text, "\n"})
            if (write(m_fd, part, std::strlen(part)) < 0)
                return;
    }

private:
    int m_fd;
};

// Runs `fault` in a child under the guard; the child's boxes go to boxes.txt, its standard output and
// error to stderr.txt, and it prints a line to standard output (buffered: the output is a file) first.
int FaultInChild(const testsupport::TempDir& dir, void (*fault)(), BoxToFile* (*makeUi)(int) = nullptr) {
    return quillontest::RunInChild([&] {
        int boxes = open((dir / "boxes.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int trace = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (boxes < 0 || trace < 0 || dup2(trace, STDOUT_FILENO) < 0 || dup2(trace, STDERR_FILENO) < 0)
            return 100;
        std::printf("before the fault\n");
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        static BoxToFile* ui = makeUi ? makeUi(boxes) : new BoxToFile(boxes);
        platform::setUserInterface(ui);
        InstallExceptionGuard();
        fault();
        return 101;
    });
}

// The faults are real: the sanitizers must not catch them before the guard does.
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteThroughNull() {
    volatile uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) void DivideByZero() {
    // Both operands volatile: the compiler must emit the division itself.
    volatile int dividend = 7;
    volatile int zero = 0;
    volatile int result = dividend / zero;
    (void)result;
}

TEST(ExceptionReporter, AWriteThroughNullShowsItsBoxDumpsTheStackAndExitsWithOne) {
    testsupport::TempDir dir;
    int status = FaultInChild(dir, WriteThroughNull);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string boxes = testsupport::ReadFile(dir / "boxes.txt").value_or("");
    EXPECT_EQ(boxes.rfind("Exception Information|The thread tried to write to the virtual address [00000000] at "
                          "location [",
                          0),
              0u)
        << boxes;
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 1);
    // Nothing printed before the fault is lost, and the stack dump names the frames' module.
    std::string trace = testsupport::ReadFile(dir / "stderr.txt").value_or("");
    EXPECT_NE(trace.find("before the fault\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("quillon_app_tests"), std::string::npos) << trace;
}

TEST(ExceptionReporter, AnIntegerDivisionByZeroShowsOnlyItsTextAndDiesBySignal) {
    testsupport::TempDir dir;
    int status = FaultInChild(dir, DivideByZero);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGFPE);
    EXPECT_EQ(testsupport::ReadFile(dir / "boxes.txt"),
              "Exception Information|The thread tried to divide an integer value by an integer divisor of zero.\n");
}

// A question box that another thread keeps open with the interface's lock held, and a console
// window whose writing never ends while the log stream's lock is held: a fault meanwhile must still
// be reported and end the process.
class BusyUi : public BoxToFile {
public:
    using BoxToFile::BoxToFile;
    platform::Answer messageBox(const platform::MessageBoxRequest& request) override {
        std::lock_guard lock(m_mutex);
        if (request.buttons != platform::Buttons::Ok)
            WaitForever();
        return BoxToFile::messageBox(request);
    }
    std::unique_ptr<platform::ConsoleWindow> openConsole(std::string_view) override {
        return std::make_unique<EndlessConsole>();
    }

    static std::atomic<bool> s_busy;

private:
    class EndlessConsole : public platform::ConsoleWindow {
    public:
        bool valid() const override { return true; }
        void write(std::string_view) override { WaitForever(); }
    };
    [[noreturn]] static void WaitForever() {
        s_busy = true;
        for (;;)
            pause();
    }
    std::mutex m_mutex;
};
std::atomic<bool> BusyUi::s_busy{false};

template <void (*Occupy)()> void FaultWhileBusy() {
    // A hang ends as a plain timeout, not as a stuck test.
    alarm(10);
    std::thread(Occupy).detach();
    while (!BusyUi::s_busy)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteThroughNull();
}

void AskAQuestion() {
    platform::MessageBoxRequest question;
    question.buttons = platform::Buttons::YesNo;
    platform::userInterface().messageBox(question);
}

void WriteToTheLog() {
    lfperrC_SetMode(1);
    lfperrC("progress\n");
}

TEST(ExceptionReporter, AFaultWhileAUserInterfaceOrLogLockIsHeldStillEndsTheProcess) {
    for (void (*fault)() : {FaultWhileBusy<AskAQuestion>, FaultWhileBusy<WriteToTheLog>}) {
        testsupport::TempDir dir;
        int status = FaultInChild(dir, fault, [](int fd) -> BoxToFile* { return new BusyUi(fd); });
        ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "the fault report hung";
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::string boxes = testsupport::ReadFile(dir / "boxes.txt").value_or("");
        EXPECT_EQ(boxes.rfind("Exception Information|The thread tried to write to the virtual address [00000000]", 0),
                  0u)
            << boxes;
    }
}

} // namespace
