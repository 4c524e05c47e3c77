// Shares through Samba's user shares ("net usershare"), which need no running server to be written.
// The access list "S-1-1-0:F" gives Everyone full access. The configuration file is the machine
// setting "Shared\SambaConfig", else Samba's own.
#include "veskadel/src/ErrorChannel.h"
#include "veskadel/src/ExportGuard.h"
#include "veskadel/src/ProgramRun.h"
#include "veskadel/src/SharedSettings.h"
#include "veskadel/veskadel.h"

#include "platform/Encoding.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"

#include <string>
#include <string_view>
#include <vector>

namespace veskadel {

namespace {

enum { kShareCreated = 0, kShareNotRemoved = 1, kShareFailed = 2 };

/// Windows' longest share name.
constexpr size_t kMaxShareNameChars = 80;

/// Share names Windows clients can use; a leading "-" would read as an option of the helper.
bool IsValidShareName(std::string_view name) {
    if (name.empty() || name.size() > kMaxShareNameChars || name.front() == '-')
        return false;
    for (unsigned char c : name) {
        if (c < 0x20 || std::string_view("%<>*?|/\\+=;:\",").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

std::vector<std::string> UsershareCommand() {
    std::vector<std::string> command{"net"};
    const std::string configuration = SharedSetting("SambaConfig", "");
    if (!configuration.empty()) {
        command.push_back("-s");
        command.push_back(platform::ToNativePath(configuration));
    }
    command.push_back("usershare");
    return command;
}

ProgramResult RunUsershare(std::vector<std::string> arguments) {
    std::vector<std::string> command = UsershareCommand();
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command);
}

/// "info" lists the share's section when the share exists and nothing when it does not.
bool ShareExists(const std::string& name, bool& known) {
    const ProgramResult info = RunUsershare({"info", name});
    known = info.started && info.exitCode == 0;
    return known && info.output.find('[') != std::string::npos;
}

int ReportRun(const char* call, const ProgramResult& run) {
    if (run.started)
        platform::SetLastError(platform::kErrorFromErrnoFlag | static_cast<uint32_t>(run.exitCode & 0xFF));
    ReportError("%s failed.Error %d\n%s", call, static_cast<int>(platform::GetLastError()), run.output.c_str());
    return 0;
}

int Share(std::string_view shareName, std::string_view directory) {
    if (!IsValidShareName(shareName)) {
        platform::SetLastError(platform::kErrorInvalidName);
        ReportError("NetShareAdd() failed.Error %d\n", static_cast<int>(platform::GetLastError()));
        return kShareFailed;
    }
    const std::string name = platform::Cp1252ToUtf8(shareName);
    const ProgramResult removal = RunUsershare({"delete", name});
    if (!removal.started) {
        ReportRun("NetShareDel()", removal);
        return kShareFailed;
    }
    if (removal.exitCode != 0) {
        bool known = false;
        if (ShareExists(name, known) || !known) {
            ReportRun("NetShareDel()", removal);
            return kShareNotRemoved;
        }
    }
    const ProgramResult addition =
        RunUsershare({"add", name, platform::ToNativePath(directory), "", "S-1-1-0:F", "guest_ok=n"});
    if (!addition.started || addition.exitCode != 0) {
        ReportRun("NetShareAdd()", addition);
        return kShareFailed;
    }
    return kShareCreated;
}

} // namespace

} // namespace veskadel

extern "C" int CreateShare(const char* shareName, const char* directory) {
    if (!shareName || !directory)
        return 2;
    return veskadel::Guarded(2, [&] { return veskadel::Share(shareName, directory); });
}
