// Where this workstation finds the installation: the network administration directory and the
// share path of this computer in data.cfg.
#pragma once

#include <optional>
#include <string>

/// The network administration directory: the "Net" setup path, one backslash, "Net". False when the
/// setup path is unknown.
bool GetAdministrationDirectory(std::string& path);

/// The share path ("\share") of this computer in the central data.cfg. False when the computer has no
/// line there; when data.cfg cannot be read, numbered message 3/1 with the path and the system error
/// text is shown as an error.
bool GetShareOfThisComputer(std::string& sharePath);
