// The network's resources as a browse dialog sees them: domains, the hosts of a domain, the shares of
// a host and the directories of a share, on product paths ("\\HOST\share\dir"). Two providers: SMB
// (libsmbclient) and the shares mounted below the UNC root; the per-host one picks between them.
// Every call that fails sets the thread's last error (2, 3, 5, 53 bad network path, ...).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Most hosts and domains a listing gives, as the original's lists held; shares and directories are
/// listed whole.
inline constexpr size_t kMaxNetworkEntries = 1024;

/// The hosts of a domain and where they came from: the network's own browse lists (NetBIOS), or,
/// without them, the hosts mounted below the UNC root.
struct NetworkHosts {
    std::vector<std::string> names;
    bool browsed = false;
};

class NetworkResources {
public:
    virtual ~NetworkResources() = default;

    /// The domains (workgroups) by display name; this computer's is among them.
    virtual std::vector<std::string> domains() = 0;
    /// This computer's domain.
    virtual std::string ownDomain() = 0;
    virtual NetworkHosts hostsOf(const std::string& domain) = 0;
    /// The domain a host belongs to; nothing when it is not known.
    virtual std::optional<std::string> domainOfHost(const std::string& host) = 0;

    /// The disk shares of a host, without the hidden ones ending in "$".
    virtual std::optional<std::vector<std::string>> sharesOf(const std::string& host) = 0;
    /// The subdirectories of a share or directory, without names beginning with "." and without
    /// symbolic links.
    virtual std::optional<std::vector<std::string>> directoriesOf(const std::string& path) = 0;

    virtual bool exists(const std::string& path) = 0; ///< a file or a directory
    virtual bool createDirectory(const std::string& path) = 0;
    virtual bool removeDirectory(const std::string& path) = 0; ///< an empty one
    /// Creates the file (never through a link that stands at its name) and deletes it again.
    virtual bool writeTest(const std::string& file) = 0;
    /// The first line of a text file, at most `limit` bytes, without its line end.
    virtual std::optional<std::string> readFirstLine(const std::string& file, size_t limit) = 0;
};

/// How the SMB provider reaches servers. Defaults come from the environment: TARVELMOOR_SMB_CONF
/// names the Samba client configuration (default: the system's), TARVELMOOR_SMB_PORT a port other
/// than the usual ones (tests run a private server on one).
struct SmbOptions {
    std::string configFile;
    int port = 0; ///< 0: the client's usual ports
    /// A credentials file as smbclient's --authentication-file reads it ("username = ...",
    /// "password = ...", "domain = ..."), tried when anonymous access is refused. Never stored.
    std::string credentialsFile;
    int timeoutMs = 5000;

    static SmbOptions FromEnvironment();
};

/// The shares mounted below the UNC root: hosts are its directories, shares theirs.
std::unique_ptr<NetworkResources> MountedNetworkResources();
/// SMB through libsmbclient; nothing (with the last error) when the client cannot start.
std::unique_ptr<NetworkResources> SmbNetworkResources(const SmbOptions& options);
/// Per host: a host mounted below the UNC root is browsed there, as the suite reaches it; any other
/// host over SMB (or, when the SMB client cannot start, as an unmounted host that lists nothing).
/// Domains and hosts come from SMB browsing where the network offers it, else from the mounts and the
/// Samba client's workgroup.
std::unique_ptr<NetworkResources> PerHostNetworkResources(const SmbOptions& options);

} // namespace platform
