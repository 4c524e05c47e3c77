// The installation check of a host check-in.
#include "quillon/window/InstallationCheck.h"

#include "TavCor_Reg10/TavReg.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"

namespace {

// Size of the read buffer in ReadFirstLine, so a first line longer than this is cut to its first
// 255 characters.
constexpr size_t kLineLimit = 255;

std::optional<std::string> MachineValue(const char* path) {
    // The buffer starts zeroed. A failed read and a read that yields an empty string both give
    // nothing, so an empty setting counts as missing.
    char buffer[520] = {};
    if (!NSYST_TavRegGetString("HKLM", path, buffer, sizeof buffer) || buffer[0] == '\0')
        return std::nullopt;
    return std::string(buffer);
}

void SettingMissing(const char* value) {
    // Shows numbered message 3/10, then a blank line, then the setting's name in brackets, with
    // the error icon.
    std::string text = GetMessageText(3, 10);
    MessageOutput(kMessageError, "%s\n\n[%s]", text.c_str(), value);
}

// "\\SERVER\..." gives SERVER.
std::string ServerOf(const std::string& uncPath) {
    // The search starts at index 2 to skip the leading two backslashes. For "\\ADMIN\data", find
    // gives 7 and substr(2, 5) gives "ADMIN". With no further backslash, the whole rest is the
    // server.
    size_t end = uncPath.find('\\', 2);
    return uncPath.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

std::string Below(std::string root, const char* relative) {
    // Trailing backslashes go so that appending "\Std\version.txt" gives no doubled separator. The
    // size check keeps a lone "\" as it is.
    while (root.size() > 1 && root.back() == '\\')
        root.pop_back();
    return root + relative;
}

} // namespace

std::optional<NetworkInstallation> GetNetworkInstallation() {
    std::optional<std::string> netPath = MachineValue("InstallRoot\\NetPath");
    if (!netPath) {
        SettingMissing("InstallRoot\\NetPath");
        return std::nullopt;
    }
    // When NetPath is already a UNC path, NetDrive is never read, so a missing NetDrive raises no
    // message.
    if (platform::IsUncPath(*netPath))
        return NetworkInstallation{*netPath, ServerOf(*netPath)};
    std::optional<std::string> netDrive = MachineValue("InstallRoot\\NetDrive");
    if (!netDrive || !platform::IsUncPath(*netDrive)) {
        SettingMissing("InstallRoot\\NetDrive");
        return std::nullopt;
    }
    // The root is a plain concatenation with no separator added. For example "\\ADMIN" and "\data"
    // give "\\ADMIN\data", held by server ADMIN.
    return NetworkInstallation{*netDrive + *netPath, ServerOf(*netDrive)};
}

std::optional<std::string> ReadFirstLine(const std::string& path) {
    auto file = platform::File::openNoFollow(path, platform::Access::Read, platform::ShareMode::ShareAll);
    char buffer[kLineLimit] = {};
    // A failed open becomes a count of -1, so both open and read failures lead to the same message
    // with the system error text.
    int64_t count = file ? file->read(buffer, sizeof buffer) : -1;
    if (count < 0) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s\n\n%s", path.c_str(), reason.c_str());
        return std::nullopt;
    }
    // The string takes exactly `count` bytes, so the buffer needs no terminator. An empty file
    // gives an empty line, which is a result, not a failure.
    std::string line(buffer, static_cast<size_t>(count));
    // With no '\n', find returns npos and the whole read text stays.
    line = line.substr(0, line.find('\n'));
    // Strips the '\r' of a CRLF line end.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool CheckInstallation() {
    std::optional<NetworkInstallation> network = GetNetworkInstallation();
    if (!network)
        return false;
    std::optional<std::string> checkedOut = MachineValue("InstallRoot\\CheckedOutPath");
    if (!checkedOut) {
        SettingMissing("InstallRoot\\CheckedOutPath");
        return false;
    }
    // Each read runs only when the one before succeeded, so only the first unreadable file is
    // reported. The function then returns false with no further message.
    auto networkVersion = ReadFirstLine(Below(network->root, "\\Std\\version.txt"));
    auto networkIdentity = networkVersion ? ReadFirstLine(Below(network->root, "\\Net\\net.id")) : std::nullopt;
    auto ownVersion = networkIdentity ? ReadFirstLine(Below(*checkedOut, "\\Std\\version.txt")) : std::nullopt;
    auto ownIdentity = ownVersion ? ReadFirstLine(Below(*checkedOut, "\\Net\\net.id")) : std::nullopt;
    if (!ownIdentity)
        return false;
    // The version is compared first. If both version and identity differ, message 18 is chosen.
    // Message 19 appears only when the versions match.
    uint32_t differs = *networkVersion != *ownVersion ? 18 : *networkIdentity != *ownIdentity ? 19 : 0;
    if (differs == 0)
        return true;
    // Message 1/18 or 1/19, filled with the server's name, is followed on the next line by message
    // 1/7.
    std::string what = GetMessageText(1, differs, network->server);
    std::string consequence = GetMessageText(1, 7);
    MessageOutput(kMessageError, "%s\n%s", what.c_str(), consequence.c_str());
    return false;
}
