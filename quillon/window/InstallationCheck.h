// Before a host comes back in: where the network installation lies, and whether the checked-out
// copy still belongs to it (same office standard version, same network identity).
#pragma once

#include <optional>
#include <string>

/// The network installation: its root ("\\ADMIN\data") and the server that holds it.
struct NetworkInstallation {
    std::string root;
    std::string server;
};

/// The network installation from the machine's "InstallRoot\NetDrive" and "InstallRoot\NetPath":
/// NetPath when it is a UNC path of its own (as installations here write it), else NetDrive, which
/// must be a UNC path, followed by NetPath. Nothing after numbered message 3/10 (error icon) with the
/// value that is missing or no UNC path.
std::optional<NetworkInstallation> GetNetworkInstallation();

/// The first line (at most 255 characters, without its line end) of a file; nothing after the
/// message "path, system error text" (error icon) when it cannot be read.
std::optional<std::string> ReadFirstLine(const std::string& path);

/// The check of a host check-in: "Std\version.txt" and "Net\net.id" below the network installation
/// and below "InstallRoot\CheckedOutPath" must have the same first lines. False after the message
/// that says what differs (numbered messages 1/18 or 1/19 with the server, and 1/7; error icon).
bool CheckInstallation();
