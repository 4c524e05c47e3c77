// Hardware faults as exception codes: the signal handler, its alternate stack and the backtrace.
#include "platform/FaultHandler.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <execinfo.h>
#include <memory>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxFrames = 64;
constexpr size_t kAlternateStackSize = 128 * 1024;

// g_callback holds a heap copy of the callback and swaps it atomically. g_reporting is set by the
// first fault, so any later fault, nested or from another thread, takes the default action.
std::atomic<FaultCallback*> g_callback{nullptr};
std::atomic<bool> g_reporting{false};

// The alternate stack of one thread; switched off before its memory goes away with the thread.
struct AlternateStack {
    std::unique_ptr<char[]> memory;

    // prepare does nothing if already called. Each thread must call it for the handler to run on
    // the alternate stack rather than on the faulting stack.
    void prepare() {
        if (memory)
            return;
        memory = std::make_unique<char[]>(kAlternateStackSize);
        stack_t stack{};
        stack.ss_sp = memory.get();
        stack.ss_size = kAlternateStackSize;
        sigaltstack(&stack, nullptr);
    }
    // The stack is switched off in the destructor body, before the memory member is freed.
    ~AlternateStack() {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
};

thread_local AlternateStack t_alternateStack;

uint32_t FloatingPointCode(int signalCode) {
    switch (signalCode) {
    case FPE_INTDIV:
        return kExceptionIntegerDivideByZero;
    case FPE_INTOVF:
        return kExceptionIntegerOverflow;
    case FPE_FLTDIV:
        return kExceptionFloatDivideByZero;
    case FPE_FLTOVF:
        return kExceptionFloatOverflow;
    case FPE_FLTUND:
        return kExceptionFloatUnderflow;
    case FPE_FLTRES:
        return kExceptionFloatInexactResult;
    case FPE_FLTSUB:
        return kExceptionArrayBoundsExceeded;
    default:
        // Any other SIGFPE code is reported as an invalid floating-point operation.
        return kExceptionFloatInvalidOperation;
    }
}

uint32_t ExceptionCodeFor(int signal, int signalCode) {
    switch (signal) {
    case SIGFPE:
        return FloatingPointCode(signalCode);
    case SIGILL:
        return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? kExceptionPrivilegedInstruction
                                                                    : kExceptionIllegalInstruction;
    case SIGBUS:
        return signalCode == BUS_ADRALN ? kExceptionDatatypeMisalignment : kExceptionAccessViolation;
    default:
        // SIGSEGV, and SIGBUS codes other than misalignment, are reported as access violations.
        return kExceptionAccessViolation;
    }
}

uintptr_t InstructionAddress(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.pc);
#else
    (void)context;
    // On other architectures the address is 0, so the frame search below finds nothing and the
    // trace keeps the handler frames.
    return 0;
#endif
}

bool IsWriteAccess(const ucontext_t* context) {
#if defined(__x86_64__)
    // Bit 1 of the page-fault error code is set for a write.
    return (context->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#elif defined(__aarch64__)
    // The fault's syndrome register sits in a tagged record; WnR (bit 6) marks a write of a data abort.
    const auto* record = reinterpret_cast<const _aarch64_ctx*>(context->uc_mcontext.__reserved);
    // The records are walked by their sizes until a record with magic 0 ends the list.
    while (record->magic != 0) {
        if (record->magic == ESR_MAGIC) {
            uint64_t esr = reinterpret_cast<const esr_context*>(record)->esr;
            uint64_t exceptionClass = esr >> 26;
            return (exceptionClass == 0x24 || exceptionClass == 0x25) && (esr & (1u << 6)) != 0;
        }
        record = reinterpret_cast<const _aarch64_ctx*>(reinterpret_cast<const char*>(record) + record->size);
    }
    return false;
#else
    (void)context;
    return false;
#endif
}

void TakeDefaultAction(int signal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // Still blocked inside the handler: the signal arrives, with its default action, once we return.
    raise(signal);
}

void HandleFault(int signal, siginfo_t* info, void* rawContext) {
    FaultCallback* callback = g_callback.load();
    // exchange returns the earlier value, so only the first fault is reported. With no callback
    // installed, the signal takes its default action.
    if (g_reporting.exchange(true) || !callback) {
        TakeDefaultAction(signal);
        return;
    }
    const auto* context = static_cast<const ucontext_t*>(rawContext);
    FaultInfo fault;
    fault.signal = signal;
    fault.signalCode = info->si_code;
    fault.code = ExceptionCodeFor(signal, info->si_code);
    fault.faultAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    fault.instructionAddress = context ? InstructionAddress(context) : 0;
    fault.write = context && (signal == SIGSEGV || signal == SIGBUS) && IsWriteAccess(context);

    // The handler's own frames come first; the trace starts at the faulting instruction when found.
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    int first = 0;
    // If the faulting address is not among the frames, first stays 0.
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<uintptr_t>(frames[i]) == fault.instructionAddress) {
            first = i;
            break;
        }
    }
    // The frames point into this handler's stack array, so a FaultInfo is valid only during the
    // callback.
    fault.frames = frames + first;
    fault.frameCount = count - first;

    // A returned exit code ends the process at once through _exit, with no atexit handlers. A
    // nullopt result lets the signal take its default action.
    if (std::optional<int> exitCode = (*callback)(fault))
        _exit(*exitCode);
    TakeDefaultAction(signal);
}

} // namespace

void InstallFaultHandler(FaultCallback callback) {
    // The first backtrace loads the unwinder; do that now rather than inside a signal handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    // The old callback is deleted only after the new one is published. g_reporting is reset so
    // that the new handler can report.
    delete g_callback.exchange(new FaultCallback(std::move(callback)));
    g_reporting = false;
    PrepareFaultStackForThisThread();

    struct sigaction action {};
    action.sa_sigaction = HandleFault;
    // SA_ONSTACK uses the alternate stack only in threads that prepared one. The mask blocks all
    // four fault signals while the handler runs.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFaultSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kFaultSignals)
        sigaction(signal, &action, nullptr);
}

void PrepareFaultStackForThisThread() {
    t_alternateStack.prepare();
}

std::vector<std::string> FaultBacktraceLines(const FaultInfo& fault) {
    std::vector<std::string> lines;
    if (fault.frameCount <= 0)
        return lines;
    // backtrace_symbols returns one allocated block, which is freed with std::free. If it fails,
    // every line reads "?".
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(fault.frames, fault.frameCount), std::free);
    for (int i = 0; i < fault.frameCount; ++i)
        lines.emplace_back(symbols ? symbols.get()[i] : "?");
    return lines;
}

void WriteFaultBacktrace(const FaultInfo& fault, int fd) {
    // backtrace_symbols_fd writes straight to the descriptor without allocating a symbol array.
    if (fault.frameCount > 0)
        backtrace_symbols_fd(fault.frames, fault.frameCount, fd);
}

} // namespace platform
