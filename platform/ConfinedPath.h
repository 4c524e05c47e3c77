// Directories opened for removals and rewrites without following a symbolic link planted in the
// path: below the share of a network path (<UNC root>/HOST/share) every component is opened with
// O_NOFOLLOW, one after the other, so a link that replaced a directory of a project or administration
// path cannot send a removal or a write out of the tree. Local paths outside the UNC root are the
// installation's own configuration and are opened as they stand.
#pragma once

#include <string>

namespace platform {

/// An O_PATH descriptor of the directory at a native path for the "*at" calls; -1 with the last
/// error set (3 when a component below the share is a symbolic link or no directory).
int OpenConfinedDirectory(const std::string& nativeDirectory);

/// The same for the directory that holds `nativePath`; `name` gets the last component.
int OpenConfinedParent(const std::string& nativePath, std::string& name);

/// True when the path exists and no component of it below a share is a symbolic link, the last one
/// included: an entry that a planted link would lead to counts as not there.
bool IsConfinedPath(const std::string& nativePath);

/// The directory that holds a native path, opened as OpenConfinedParent opens it, for one "*at" call;
/// closed at the end of the scope without changing errno.
class ConfinedParent {
public:
    explicit ConfinedParent(const std::string& nativePath) : m_fd(OpenConfinedParent(nativePath, m_name)) {}
    ~ConfinedParent();
    ConfinedParent(const ConfinedParent&) = delete;
    ConfinedParent& operator=(const ConfinedParent&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const char* name() const { return m_name.c_str(); }

private:
    std::string m_name;
    int m_fd;
};

} // namespace platform
