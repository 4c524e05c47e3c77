// Splitting UNC paths for the network providers.
#include "platform/src/resources/UncParts.h"

#include "platform/LastError.h"
#include "platform/ProductPath.h"

namespace platform {

namespace {

// Empty, ".", "..", control characters below 0x20 and DEL are refused.
bool ValidComponent(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace

bool SplitUncPath(const std::string& path, UncParts& parts) {
    parts = UncParts();
    if (!IsUncPath(path)) {
        SetLastError(kErrorInvalidName);
        return false;
    }
    // The two leading separators are dropped.
    std::string rest = path.substr(2);
    // Drops one trailing separator, but not when only one character remains.
    if (rest.size() > 1 && (rest.back() == '\\' || rest.back() == '/'))
        rest.pop_back();
    std::vector<std::string> components;
    std::string current;
    // The appended separator closes the last component. A doubled separator yields an empty
    // component and so a refusal. Example: "\\H\s\d\" gives host "H", share "s" and directories
    // {"d"}.
    for (char c : rest + "\\") {
        if (c == '\\' || c == '/') {
            if (!ValidComponent(current)) {
                SetLastError(kErrorInvalidName);
                return false;
            }
            components.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The loop always adds at least one component, so index 0 exists.
    parts.host = components[0];
    if (components.size() > 1)
        parts.share = components[1];
    for (size_t i = 2; i < components.size(); ++i)
        parts.directories.push_back(components[i]);
    return true;
}

} // namespace platform
