// Where a host check-out of this computer keeps things: the central administration, this computer's
// share with its private administration directory and the directory kept aside beside it.
#pragma once

#include <string>

struct CheckoutPlaces {
    std::string computer;         ///< this computer ("WS01")
    std::string sharePath;        ///< its share path in data.cfg ("\data")
    std::string shareRoot;        ///< "\\WS01\data"
    std::string privateDirectory; ///< "\\WS01\data\Net"
    std::string keptDirectory;    ///< "\\WS01\data\Net.ChkOut"
};

/// The root of a host's share given by its share path in data.cfg: "\\WS01\data" for "\data\".
std::string ShareRoot(const std::string& host, std::string share);

/// The places of this computer from the share path in the administration's data.cfg. False when
/// the computer has no line there (a box was shown when data.cfg cannot be read).
bool FindCheckoutPlaces(CheckoutPlaces& places);

/// The central "Net" setup path ("\\ADMIN\data", no trailing backslash): "InstallRoot\NetPath", which
/// the "Net" setup path gives while nothing is checked out. False when it is not set.
bool CentralNetRoot(std::string& root);

/// "InstallRoot\CheckedOutPath" when set.
bool CheckedOutPathSet(std::string* value = nullptr);

/// The host tag of project.dat lines: "@" and the host left-justified in 16 characters.
std::string HostTag(std::string_view host);
/// True when a record line carries the host's tag (compared without regard to case).
bool LineOfHost(std::string_view line, std::string_view tag);
