// A network of hosts and shares below a temporary UNC root, with the administration root's net\ files.
#pragma once

#include "tests/support/TestEnvironment.h"

#include <string>

namespace veskadeltest {

class NetworkFixture {
public:
    NetworkFixture() : m_env("TARVELMOOR_UNC_ROOT", m_dir.path() + "/unc") {}

    /// The administration root "\\ADMIN\data\" (with its trailing backslash).
    std::string root() const { return "\\\\ADMIN\\data\\"; }
    /// The native path of a product path below the UNC root, "\\HOST\share\x" giving "<unc>/HOST/share/x".
    std::string native(const std::string& uncRelative) const { return m_dir.path() + "/unc/" + uncRelative; }
    void writeNetFile(const std::string& name, const std::string& bytes) const {
        testsupport::WriteFile(native("ADMIN/data/net/" + name), bytes);
    }
    /// A share directory "HOST/share" with its usr and prj folders.
    void addShare(const std::string& hostAndShare) const {
        testsupport::WriteFile(native(hostAndShare + "/usr/.keep"), "");
        testsupport::WriteFile(native(hostAndShare + "/prj/.keep"), "");
    }
    const std::string& directory() const { return m_dir.path(); }

private:
    testsupport::TempDir m_dir;
    testsupport::ScopedEnv m_env;
};

} // namespace veskadeltest
