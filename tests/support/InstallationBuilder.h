// Builds a small installation in a temporary directory: a UNC root with hosts and their shares
// ("prj", "usr"), registry hives with the installation paths, the network administration directory
// with data.cfg, user.cfg and an empty project.dat, and the product user of this login.
// The environment (TARVELMOOR_UNC_ROOT, TARVELMOOR_REGISTRY, COMPUTERNAME) points at it for the
// builder's lifetime.
#pragma once

#include "tests/support/TestEnvironment.h"

#include <string>

namespace testsupport {

class InstallationBuilder {
public:
    /// An installation whose administration server is `adminHost` (share "\data") and whose
    /// workstation is `computer`.
    explicit InstallationBuilder(const std::string& adminHost = "ADMIN", const std::string& computer = "WS01");

    /// Registers a data host in data.cfg and creates its share with "prj" and "usr".
    InstallationBuilder& addHost(const std::string& host, const std::string& sharePath = "\\data");
    /// Adds a user.cfg line "name:host:number[:sysadm]".
    InstallationBuilder& addUser(const std::string& name, const std::string& homeHost, unsigned number,
                                 bool sysAdm = false);
    /// Makes this login the product user `user` (user alias file).
    InstallationBuilder& loginAs(const std::string& user);
    /// Creates a project directory "entry" (e.g. "n0000042.prj") below the host's "prj", without a record.
    InstallationBuilder& addProjectDirectory(const std::string& host, const std::string& entry);
    /// Writes a link file "entry" below the host's "prj" that names `targetPath` (product or native path).
    InstallationBuilder& addLinkFile(const std::string& host, const std::string& entry, const std::string& targetPath);
    /// Writes an empty version 4 project.dat ("04n0000000").
    InstallationBuilder& emptyAdministration();
    /// Writes a file of the administration directory with exactly these bytes.
    InstallationBuilder& writeAdminFile(const std::string& name, const std::string& bytes);
    /// Sets a machine setting below SOFTWARE\Tarvelmoor\Shared ("InstallRoot", "NetPath", text).
    InstallationBuilder& machineSetting(const std::string& key, const std::string& name, const std::string& text);

    const std::string& root() const { return m_dir.path(); }
    /// The native directory of the UNC root.
    std::string uncRoot() const { return m_dir.path() + "/unc"; }
    /// "\\ADMIN\data\Net" and its native counterpart.
    std::string adminDirectory() const;
    std::string nativeAdminDirectory() const;
    /// "\\HOST\data\prj" and its native counterpart.
    std::string projectRoot(const std::string& host) const;
    std::string nativeProjectRoot(const std::string& host) const;
    const std::string& adminHost() const { return m_adminHost; }

private:
    std::string shareOf(const std::string& host) const;
    void appendAdminLine(const std::string& file, const std::string& line);

    TempDir m_dir;
    ScopedEnv m_env;
    std::string m_adminHost;
    std::string m_hostShares; // "HOST=share\n" lines, in order
};

} // namespace testsupport
