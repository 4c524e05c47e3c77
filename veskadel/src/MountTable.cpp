// Reading /proc/self/mountinfo.
#include "veskadel/src/MountTable.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace veskadel {

namespace {

struct Mount {
    std::string mountPoint;
    std::string type;
};

/// Undoes the table's octal escapes ("\040" for a blank).
std::string Unescape(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape is a backslash followed by exactly three octal digits, so "my\040disk" becomes
        // "my disk"; a backslash followed by anything else is kept as it is.
        const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                           field.substr(i + 1, 3).find_first_not_of("01234567") == std::string::npos;
        if (octal) {
            text += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

/// Every mount in the order the table lists them (later mounts lie over earlier ones).
std::vector<Mount> ReadMounts() {
    std::vector<Mount> mounts;
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, field;
        // The first five fields are the mount id, the parent id, the device, the root within the
        // file system and the mount point; lines with fewer fields are skipped.
        if (!(fields >> id >> parent >> device >> root >> mountPoint))
            continue;
        // Optional fields of any count come before the "-" separator; the file-system type is the
        // first field after it.
        while (fields >> field && field != "-") {
        }
        std::string type;
        if (fields >> type)
            mounts.push_back({Unescape(mountPoint), type});
    }
    return mounts;
}

std::optional<std::string> Canonical(const std::string& nativePath) {
    // realpath resolves symbolic links and "." or ".." parts, so the path compares with mount
    // points in their resolved form. Its malloc'd result is handed to free by the unique_ptr.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(nativePath.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

bool Contains(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/")
        return true;
    // The match must end at a component boundary: "/mnt/a" holds "/mnt/a" and "/mnt/a/b" but not
    // "/mnt/ab".
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

std::optional<std::string> FileSystemTypeOf(const std::string& nativePath) {
    const auto path = Canonical(nativePath);
    if (!path)
        return std::nullopt;
    std::optional<std::string> type;
    std::size_t longest = 0;
    for (const Mount& mount : ReadMounts()) {
        // The longest containing mount point wins; for "/home/u/f" under "/" and "/home", it is
        // "/home". With ">=", a later mount at the same point replaces an earlier one, matching
        // the table's stacking order.
        if (Contains(mount.mountPoint, *path) && mount.mountPoint.size() >= longest) {
            longest = mount.mountPoint.size();
            type = mount.type;
        }
    }
    return type;
}

bool IsMountPoint(const std::string& nativePath) {
    const auto path = Canonical(nativePath);
    if (!path || *path == "/")
        return false;
    for (const Mount& mount : ReadMounts())
        if (mount.mountPoint == *path)
            return true;
    return false;
}

} // namespace veskadel
