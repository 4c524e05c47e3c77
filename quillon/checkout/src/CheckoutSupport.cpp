// Boxes and file removals of the check-out procedures.
#include "quillon/checkout/src/CheckoutSupport.h"

#include "quillon/checkout/HostCheckout.h"

#include "TavCor_Reg10/TavReg.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"

#include <atomic>
#include <cstring>

namespace {

// Null means no observer. Atomic, so a setting made on another thread is seen by the check-out's
// steps.
std::atomic<void (*)(int)> g_stepObserver{nullptr};

} // namespace

// The system's reason is taken before the message text of category 3 is built.
void ReportFileFailure(int number, const std::string& subject) {
    std::string reason = GetSystemErrorText();
    MessageOutput(kMessageError, "%s\n\n%s", GetMessageText(3, number, subject).c_str(), reason.c_str());
}

void ErrorBox(const std::string& text) {
    MessageOutput(kMessageError, "%s", text.c_str());
}

void WarningBox(const std::string& caption, const std::string& text) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.icon = platform::Icon::Warning;
    box.modality = platform::Modality::Task;
    box.foreground = true;
    platform::userInterface().messageBox(box);
}

// A missing file counts as deleted (true), with box 5 only when `reportMissing`. Attributes are
// reset first, so a hidden, read-only check-out file can be deleted. A failed delete shows box 3
// and returns false.
bool DeleteCheckoutFile(const std::string& path, bool reportMissing) {
    if (!platform::FileExists(path)) {
        if (reportMissing) {
            platform::SetLastError(platform::kErrorFileNotFound);
            ReportFileFailure(5, path);
        }
        return true;
    }
    platform::SetFileAttributes(path, platform::kAttributeNormal);
    if (platform::DeleteFile(path))
        return true;
    ReportFileFailure(3, path);
    return false;
}

// Writes a probe value, reads it back and compares it, then deletes it. The delete is tried
// whenever the write succeeded, even after a failed read-back, so the probe is not left behind.
// True only when all three steps succeed.
bool MachineSettingsWritable() {
    constexpr const char* kProbe = "InstallRoot\\ChkOut_Test";
    constexpr const char* kText = "write access ok";
    char buffer[1024] = {};
    bool written = NSYST_TavRegPutString("HKLM", kProbe, kText) != 0;
    bool read =
        written && NSYST_TavRegGetString("HKLM", kProbe, buffer, sizeof buffer) != 0 && std::strcmp(buffer, kText) == 0;
    bool deleted = written && NSYST_TavRegDelValue("HKLM", kProbe) != 0;
    return read && deleted;
}

void SetCheckoutStepObserver(void (*observer)(int step)) {
    g_stepObserver = observer;
}

// Each finished step number is passed to the observer; nothing happens while none is set.
void CheckoutStepDone(int step) {
    if (auto observer = g_stepObserver.load())
        observer(step);
}
