// The computer that holds the network administration directory, found from the "Net" setup path.
#pragma once

#include <string>

/// Initial text of the address output: a dotted quad of zero digits.
inline constexpr const char* kNoHostAddress = "000.000.000.000";

/// How long the address of a local administration server is waited for: one ping's timeout.
inline constexpr int kAddressWaitMs = 200;

/// The name of the administration server. A local path ("/srv/...") means this computer, and its
/// address is written into `address` when one is given ("000.000.000.000" when the name does not
/// resolve within kAddressWaitMs); a path on the network ("\\SERVER\share\...",
/// or a local path below the UNC root where the network's shares are mounted) gives the server's
/// name and leaves the address alone. 1 when a name was found, 0 otherwise.
int GetAdminServer(std::string* address, std::string& name);

/// The server part of a "Net" setup path as above, without touching the network: 1 and the name, or
/// 0. `local` tells whether the path is on this computer.
int AdminServerOfPath(const std::string& setupPath, std::string& name, bool& local);
