// The provider chosen per host: what is mounted below the UNC root is browsed there, as the suite
// will reach it, and needs no name look-up; other hosts over SMB.
#include "platform/NetworkResources.h"

#include "platform/FileSystem.h"
#include "platform/src/resources/UncParts.h"

namespace platform {

namespace {

// Each request goes to the mounted provider or to SMB. m_smb may be null, and then everything goes
// to the mounted one.
class PerHostResources : public NetworkResources {
public:
    explicit PerHostResources(const SmbOptions& options)
        : m_mounted(MountedNetworkResources()), m_smb(SmbNetworkResources(options)) {}

    // Domain questions go to SMB whenever it exists, without consulting mounts.
    std::vector<std::string> domains() override { return m_smb ? m_smb->domains() : m_mounted->domains(); }

    std::string ownDomain() override { return m_smb ? m_smb->ownDomain() : m_mounted->ownDomain(); }

    NetworkHosts hostsOf(const std::string& domain) override {
        if (m_smb) {
            // An SMB host list is used only when it really browsed. Otherwise the hosts are the
            // directories below the UNC root.
            NetworkHosts browsed = m_smb->hostsOf(domain);
            if (browsed.browsed)
                return browsed;
        }
        return m_mounted->hostsOf(domain);
    }

    std::optional<std::string> domainOfHost(const std::string& host) override {
        // A mounted host reports this machine's domain with no name look-up.
        if (mounted(host))
            return ownDomain();
        return m_smb ? m_smb->domainOfHost(host) : std::nullopt;
    }

    std::optional<std::vector<std::string>> sharesOf(const std::string& host) override {
        return providerFor(host).sharesOf(host);
    }
    std::optional<std::vector<std::string>> directoriesOf(const std::string& path) override {
        return providerOf(path).directoriesOf(path);
    }
    bool exists(const std::string& path) override { return providerOf(path).exists(path); }
    bool createDirectory(const std::string& path) override { return providerOf(path).createDirectory(path); }
    bool removeDirectory(const std::string& path) override { return providerOf(path).removeDirectory(path); }
    bool writeTest(const std::string& file) override { return providerOf(file).writeTest(file); }
    std::optional<std::string> readFirstLine(const std::string& file, size_t limit) override {
        return providerOf(file).readFirstLine(file, limit);
    }

private:
    // A host counts as mounted when "\\host" parses as a host alone, with no share, and that
    // directory exists below the UNC root.
    static bool mounted(const std::string& host) {
        UncParts parts;
        return SplitUncPath("\\\\" + host, parts) && parts.share.empty() && DirectoryExists("\\\\" + host);
    }

    NetworkResources& providerFor(const std::string& host) { return mounted(host) || !m_smb ? *m_mounted : *m_smb; }

    NetworkResources& providerOf(const std::string& path) {
        UncParts parts;
        // For "\\files\docs\a", host "files" decides the provider. Paths that do not parse go to
        // the mounted provider, which rejects them itself.
        return SplitUncPath(path, parts) ? providerFor(parts.host) : *m_mounted;
    }

    std::unique_ptr<NetworkResources> m_mounted;
    std::unique_ptr<NetworkResources> m_smb;
};

} // namespace

std::unique_ptr<NetworkResources> PerHostNetworkResources(const SmbOptions& options) {
    return std::make_unique<PerHostResources>(options);
}

} // namespace platform
