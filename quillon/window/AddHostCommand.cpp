// Add host and Add this computer as host: the browse dialog gives a data directory, data.cfg takes
// the host with its share, the host's projects are registered, and the window shows the new host.
#include "platform/NetworkResources.h"
#include "platform/ProductPath.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/checkout/HostCheckout.h"
#include "quillon/window/CDlgBrowseNetwork.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"

#include <QApplication>

namespace {

// Takes back the "Prj" and "Usr" that the dialog made for a host that was not entered after all.
void RemoveNewDataDirectory(platform::NetworkResources& resources, const std::string& path) {
    for (const char* name : {"Usr", "Prj"}) {
        std::string directory = platform::JoinPath(path, name);
        if (!resources.removeDirectory(directory)) {
            std::string reason = GetSystemErrorText();
            std::string what = GetMessageText(3, 3, directory);
            MessageOutput(kMessageError, "%s\n\n%s", what.c_str(), reason.c_str());
        }
    }
}

} // namespace

void CQuillonDlg::addHostCommand(int mode) {
    std::unique_ptr<platform::NetworkResources> resources = CDlgBrowseNetwork::UserNetworkResources();
    CDlgBrowseNetwork::Services services;
    services.resources = resources.get();
    // A window given its own probe (tests) pings through it; otherwise the dialog's own round.
    if (m_options.probe)
        services.ping = [this](const std::vector<std::string>& hosts, int) { return m_probe.ping(hosts); };
    std::string path;
    int created = 0;
    CDlgBrowseNetwork dialog(this, path, mode, created, m_ping.pingAllowed, services);
    if (dialog.exec() != QDialog::Accepted || path.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool added = AddDataHost(path) != 0;
    std::string rest = path.substr(2);
    std::string host = rest.substr(0, rest.find('\\'));
    bool registered = added && RegisterDataServer(path, "\\\\" + host) != 0;
    QApplication::restoreOverrideCursor();
    if (!added) {
        if (created)
            RemoveNewDataDirectory(*resources, path);
        return;
    }
    if (registered)
        m_tab->setCurrentHost(host, true);
    fullRefresh(host);
}
