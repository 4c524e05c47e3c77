// The network browse dialog: a system administrator picks on the network the directory that becomes
// a host's data directory (Add host, Add this computer as host) or an installation root. It shows the
// domains, a tree of hosts, shares and directories with the data directories marked, can create a
// new data directory, and checks the chosen one before it returns it.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class NetworkResources;
}
class CTreeCtrlBrowseNetwork;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class StatusPanes;

/// One concurrent ping round: 0 for an answer, per host, in input order.
using PingRound = std::function<std::vector<int>(const std::vector<std::string>& hosts, int timeoutMs)>;

/// What the browse dialog asks of the world; tests put their own in.
struct BrowseNetworkServices {
    platform::NetworkResources* resources = nullptr; ///< null: SMB and the mounts, per host
    PingRound ping;                                  ///< empty: the platform's ping round
    /// The hosts of the administration's data.cfg; empty: read through the store.
    std::function<std::vector<std::string>()> registeredHosts;
};

class CDlgBrowseNetwork : public QDialog {
    Q_OBJECT
public:
    enum Mode { kModeDirectory = 0, kModeAddHost = 1, kModeInstallationRoot = 2, kModeThisComputer = 3 };

    using Services = BrowseNetworkServices;

    /// `path` receives the chosen path on OK; `created` is set to 1 once the dialog created
    /// directories; `pingAllowed` is the main window's ping flag.
    CDlgBrowseNetwork(QWidget* parent, std::string& path, int mode, int& created, int pingAllowed,
                      Services services = Services());
    ~CDlgBrowseNetwork() override;

    CTreeCtrlBrowseNetwork* tree() const { return m_tree; }
    QComboBox* domainBox() const { return m_domains; }
    QLineEdit* pathField() const { return m_pathField; }
    QLineEdit* hostField() const { return m_hostField; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* okButton() const { return m_ok; }
    StatusPanes* statusPanes() const { return m_status; }

    /// The buttons, as a click calls them.
    void searchCommand();
    void okCommand();

    /// The network as this user browses it: SMB and the mounts per host, with the credentials file
    /// that the user's settings name.
    static std::unique_ptr<platform::NetworkResources> UserNetworkResources();

    /// The note for a path that this machine does not reach below its UNC root, with the command
    /// an administrator mounts it with; empty when the path is reachable.
    static std::string NotMountedNote(const std::string& path);

private:
    void createControls();
    void start();
    void domainChanged(int index);
    void listHosts(const std::string& domain);
    void insertHosts();
    void selectionChanged();
    bool createDataDirectory(const std::string& directory);
    bool refused(const std::string& path);
    void showStatus();
    void beep();

    std::string& m_path;
    int m_mode;
    int& m_created;
    bool m_pingAllowed;
    Services m_services;
    std::unique_ptr<platform::NetworkResources> m_ownResources;
    platform::NetworkResources& m_resources;
    std::string m_computer;
    std::string m_domain;
    std::vector<std::string> m_hosts;
    std::string m_hostSource;
    std::vector<std::string> m_searchedHosts;
    std::optional<std::vector<std::string>> m_registeredHosts;
    bool m_filling = false;

    QComboBox* m_domains = nullptr;
    CTreeCtrlBrowseNetwork* m_tree = nullptr;
    QLineEdit* m_pathField = nullptr;
    QLabel* m_hostLabel = nullptr;
    QLineEdit* m_hostField = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    StatusPanes* m_status = nullptr;
};
