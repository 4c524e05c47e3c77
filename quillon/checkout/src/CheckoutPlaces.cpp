// The places of a host check-out and the host tag of the administration's lines.
#include "quillon/checkout/src/CheckoutPlaces.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectRecord.h"
#include "TavCor_Reg10/TavReg.h"
#include "platform/Encoding.h"
#include "platform/ProductPath.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/app/ThisComputer.h"

#include <cstdio>

namespace {

// Hosts longer than this are cut to their first 16 characters in the tag.
constexpr size_t kHostTagWidth = 16;

} // namespace

// A share without a leading backslash gets one, so "data" and "\data" both give "\\WS01\data".
std::string ShareRoot(const std::string& host, std::string share) {
    lfslash_cut(share);
    if (share.empty() || share.front() != '\\')
        share.insert(share.begin(), '\\');
    return "\\\\" + host + share;
}

// False when the share path cannot be read or is empty; nothing after the computer name is filled
// then. The kept directory is always the private directory's path with ".ChkOut" appended.
bool FindCheckoutPlaces(CheckoutPlaces& places) {
    places.computer = GetThisComputerName();
    if (!GetShareOfThisComputer(places.sharePath) || places.sharePath.empty())
        return false;
    places.shareRoot = ShareRoot(places.computer, places.sharePath);
    places.privateDirectory = platform::JoinPath(places.shareRoot, "Net");
    places.keptDirectory = places.privateDirectory + ".ChkOut";
    return true;
}

// An empty registry value counts as not set, the same as a missing one.
bool CentralNetRoot(std::string& root) {
    char buffer[260] = {};
    if (!NSYST_TavRegGetString("HKLM", "InstallRoot\\NetPath", buffer, sizeof buffer) || buffer[0] == '\0')
        return false;
    root = buffer;
    lfslash_cut(root);
    return true;
}

// `value` may be null when only the presence of the setting matters.
bool CheckedOutPathSet(std::string* value) {
    char buffer[260] = {};
    if (!NSYST_TavRegGetString("HKLM", "InstallRoot\\CheckedOutPath", buffer, sizeof buffer) || buffer[0] == '\0')
        return false;
    if (value)
        *value = buffer;
    return true;
}

// Example: "WS01" gives "@WS01" followed by 12 spaces, 17 characters in all.
std::string HostTag(std::string_view host) {
    std::string tag = "@" + std::string(host.substr(0, kHostTagWidth));
    tag.resize(1 + kHostTagWidth, ' ');
    return tag;
}

bool LineOfHost(std::string_view line, std::string_view tag) {
    // The tag stands behind the name and the record's middle part; a name that happens to hold the
    // tag's text does not count.
    constexpr size_t kHostColumn = kProjectNameLength + 34;
    // Lines too short to hold the tag at its column are never the host's.
    return line.size() >= kHostColumn + tag.size() && platform::EqualsNoCase(line.substr(kHostColumn, tag.size()), tag);
}
