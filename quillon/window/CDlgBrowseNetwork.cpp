// The browse dialog's controls, its start, the domains with their hosts, the selection and Search.
#include "quillon/window/CDlgBrowseNetwork.h"

#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_Reg10/TavReg.h"
#include "platform/Encoding.h"
#include "platform/Identity.h"
#include "platform/Network.h"
#include "platform/NetworkResources.h"
#include "platform/ProductPath.h"
#include "quillon/window/CTreeCtrlBrowseNetwork.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/QtUserInterface.h"
#include "quillon/window/StatusPanes.h"
#include "quillon/window/WindowText.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

/// The ping of a host in this dialog: one round, 100 ms.
constexpr int kBrowsePingMs = 100;
// Fixed height of the status panes at the bottom of the dialog.
constexpr int kStatusHeight = 20;
constexpr int kHostNameLimit = 255;

// A host name that Search may ping and look up: no separators, blanks, control characters or the
// characters a computer name cannot hold.
bool ValidHostName(const std::string& name) {
    if (name.empty() || name.size() > kHostNameLimit)
        return false;
    // Bytes are read as unsigned, so any byte at or below a space, DEL, or one of the listed
    // punctuation marks rejects the name, while bytes above 0x7F pass.
    for (unsigned char c : name)
        if (c <= 0x20 || c == 0x7F ||
            std::string_view("\\/:*?\"<>|;,=+[]'").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

// Membership ignores case, so "host1" and "HOST1" count as the same host when lists are merged.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return platform::EqualsNoCase(n, name); });
}

// Add host and This computer share one caption; the mode is clamped to 0..3 beforehand, so the
// default branch serves only kModeDirectory.
QString Caption(int mode) {
    switch (mode) {
    case CDlgBrowseNetwork::kModeAddHost:
    case CDlgBrowseNetwork::kModeThisComputer:
        return MessageText(1015, 4128);
    case CDlgBrowseNetwork::kModeInstallationRoot:
        return MessageText(1015, 4129);
    default:
        return QStringLiteral("Verzeichniswahl");
    }
}

// The mark handed to the tree for the data directories it shows; Add host and This computer share
// one mark, and directory mode gets none.
std::string DataMark(int mode) {
    switch (mode) {
    case CDlgBrowseNetwork::kModeAddHost:
    case CDlgBrowseNetwork::kModeThisComputer:
        return "PRJ";
    case CDlgBrowseNetwork::kModeInstallationRoot:
        return "NET\\project.dat";
    default:
        return {};
    }
}

} // namespace

std::unique_ptr<platform::NetworkResources> CDlgBrowseNetwork::UserNetworkResources() {
    platform::SmbOptions options = platform::SmbOptions::FromEnvironment();
    // The setting is read into a 260-byte buffer, and only a successful read replaces the
    // credentials file that the environment supplied.
    char file[260] = {};
    if (NSYST_TavRegGetString("HKCU", "Settings\\SmbCredentialsFile", file, sizeof file))
        options.credentialsFile = platform::ToNativePath(file);
    return platform::PerHostNetworkResources(options);
}

// The mode is clamped to 0..3, so 7 becomes kModeThisComputer and -1 becomes kModeDirectory. Own
// network resources are built only when the services bring none; m_resources then binds to
// whichever exists, which works because m_ownResources is declared, and so initialised, before it.
CDlgBrowseNetwork::CDlgBrowseNetwork(QWidget* parent, std::string& path, int mode, int& created, int pingAllowed,
                                     Services services)
    : QDialog(parent), m_path(path), m_mode(std::clamp(mode, 0, 3)), m_created(created),
      m_pingAllowed(pingAllowed != 0), m_services(std::move(services)),
      m_ownResources(m_services.resources ? nullptr : UserNetworkResources()),
      m_resources(m_services.resources ? *m_services.resources : *m_ownResources),
      m_computer(platform::ComputerName()) {
    // Empty services are replaced by the real sources here, so the rest of the dialog can call
    // registeredHosts and ping without checking them.
    if (!m_services.registeredHosts)
        m_services.registeredHosts = [] {
            std::vector<std::string> registered;
            get_host_list(registered); // none (-12) is an installation without data hosts yet
            return registered;
        };
    if (!m_services.ping)
        m_services.ping = [](const std::vector<std::string>& hosts, int timeoutMs) {
            return platform::PingHosts(hosts, timeoutMs);
        };
    // The controls must exist before start fills the domain box and the tree.
    createControls();
    start();
}

CDlgBrowseNetwork::~CDlgBrowseNetwork() = default;

void CDlgBrowseNetwork::createControls() {
    setWindowTitle(Caption(m_mode));
    setObjectName("browseNetwork");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 2, 2);
    m_domains = new QComboBox(this);
    m_domains->setObjectName("domains");
    m_domains->setProperty(kControlIdProperty, 1027);
    m_domains->setPlaceholderText("?");
    m_tree = new CTreeCtrlBrowseNetwork(m_resources, DataMark(m_mode), this);
    m_tree->setProperty(kControlIdProperty, 1026);
    m_pathField = new QLineEdit(this);
    m_pathField->setObjectName("path");
    m_pathField->setReadOnly(true);
    m_pathField->setProperty(kControlIdProperty, 1007);
    m_hostLabel = new QLabel(MessageText(1015, 4130), this);
    m_hostLabel->setProperty(kControlIdProperty, 1028);
    m_hostField = new QLineEdit(this);
    m_hostField->setObjectName("hostName");
    m_hostField->setProperty(kControlIdProperty, 1008);
    m_search = new QPushButton(MessageText(1015, 4131), this);
    m_search->setObjectName("search");
    m_search->setProperty(kControlIdProperty, 1029);
    // Search and Cancel never become the default button on focus; OK is made the default once a
    // usable selection exists.
    m_search->setAutoDefault(false);
    m_search->setToolTip(MessageText(1015, 4131));
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("ok");
    m_ok->setProperty(kControlIdProperty, 1);
    m_cancel = new QPushButton(MessageText(114, 1008), this);
    m_cancel->setObjectName("cancel");
    m_cancel->setProperty(kControlIdProperty, 2);
    m_cancel->setAutoDefault(false);
    m_status = new StatusPanes(this);
    m_status->setFixedHeight(kStatusHeight);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 6, 0);
    inner->addWidget(m_domains);
    inner->addWidget(m_tree, 1);
    inner->addWidget(m_pathField);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_hostLabel);
    searchRow->addWidget(m_hostField, 1);
    searchRow->addWidget(m_search);
    inner->addLayout(searchRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    inner->addLayout(buttons);
    layout->addLayout(inner, 1);
    layout->addWidget(m_status);
    resize(520, 520);

    connect(m_domains, &QComboBox::currentIndexChanged, this, [this](int index) { domainChanged(index); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    // A mark change matters only for the current item, because the path field and the OK button
    // reflect the current item alone.
    connect(m_tree, &CTreeCtrlBrowseNetwork::markChanged, this, [this](QTreeWidgetItem* item) {
        if (item == m_tree->currentItem())
            selectionChanged();
    });
    connect(m_search, &QPushButton::clicked, this, [this] { searchCommand(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { okCommand(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void CDlgBrowseNetwork::start() {
    const QIcon& domainImage = ImageList::instance().icon(15);
    // m_filling makes domainChanged ignore the currentIndexChanged signals that adding items and
    // setting the index emit; the hosts are listed once, explicitly, below.
    m_filling = true;
    // For this computer there is no choice to make: domain box, host field and Search are
    // disabled, and the one host is added unpinged, in bold and current.
    if (m_mode == kModeThisComputer) {
        m_domains->setEnabled(false);
        m_hostField->setEnabled(false);
        m_search->setEnabled(false);
        m_domain = m_resources.ownDomain();
        m_domains->addItem(domainImage, FromCp1252(m_domain));
        m_hosts = {m_computer};
        m_hostSource = "this computer";
        QTreeWidgetItem* item = m_tree->addHost(m_computer, true);
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
        m_tree->setCurrentItem(item);
        showStatus();
    } else {
        std::vector<std::string> domains = m_resources.domains();
        m_domain = m_resources.ownDomain();
        if (domains.size() > platform::kMaxNetworkEntries)
            domains.resize(platform::kMaxNetworkEntries);
        // If the own domain is not in the list, the box shows the first entry, yet listHosts below
        // still uses m_domain, the own domain.
        int own = 0;
        for (size_t i = 0; i < domains.size(); ++i) {
            m_domains->addItem(domainImage, FromCp1252(domains[i]));
            if (platform::EqualsNoCase(domains[i], m_domain))
                own = static_cast<int>(i);
        }
        m_domains->setCurrentIndex(own);
        listHosts(m_domain);
        insertHosts();
    }
    m_filling = false;
    // OK stays disabled until the selection reaches a share or directory that selectionChanged
    // accepts.
    m_ok->setEnabled(false);
}

void CDlgBrowseNetwork::domainChanged(int index) {
    // An index of -1 means the box shows no domain, so there is nothing to list.
    if (m_filling || index < 0)
        return;
    m_domain = ToCp1252(m_domains->itemText(index));
    // Painting is suspended while the tree is emptied and rebuilt, and resumed before focus moves
    // to it.
    m_tree->setUpdatesEnabled(false);
    m_tree->clearItems();
    listHosts(m_domain);
    insertHosts();
    m_tree->setUpdatesEnabled(true);
    m_tree->setFocus();
}

// The hosts of a domain: the network's browse list where there is one; else the hosts mounted below
// the UNC root, those of data.cfg and those found with Search.
void CDlgBrowseNetwork::listHosts(const std::string& domain) {
    platform::NetworkHosts found = m_resources.hostsOf(domain);
    m_hosts = std::move(found.names);
    // A browse list replaces everything else. Without one, the list is merged in order: mounted
    // hosts, then data.cfg, then Search hits, each skipped when already present in any case. The
    // source text names only the parts that added hosts, for example "data.cfg, Search".
    if (found.browsed) {
        m_hostSource = "the network's browse list";
    } else {
        std::vector<std::string> sources;
        if (!m_hosts.empty())
            sources.push_back("mounted below " + platform::Utf8ToCp1252(platform::UncRoot()));
        // data.cfg is read on the first listing and then kept in m_registeredHosts for every later
        // domain change.
        if (!m_registeredHosts)
            m_registeredHosts = m_services.registeredHosts();
        size_t before = m_hosts.size();
        for (const std::string& host : *m_registeredHosts)
            if (!Contains(m_hosts, host))
                m_hosts.push_back(host);
        if (m_hosts.size() > before)
            sources.push_back("data.cfg");
        before = m_hosts.size();
        for (const std::string& host : m_searchedHosts)
            if (!Contains(m_hosts, host))
                m_hosts.push_back(host);
        if (m_hosts.size() > before)
            sources.push_back("Search");
        m_hostSource.clear();
        for (const std::string& source : sources)
            m_hostSource += (m_hostSource.empty() ? "" : ", ") + source;
        if (m_hostSource.empty())
            m_hostSource = "no host is mounted below " + platform::Utf8ToCp1252(platform::UncRoot());
    }
    // The cut comes after the merge, so when the list is too long, Search hits at its end are the
    // first to go.
    if (m_hosts.size() > platform::kMaxNetworkEntries)
        m_hosts.resize(platform::kMaxNetworkEntries);
    showStatus();
}

// Every host of the list, after one ping round for all of them when pinging is allowed.
void CDlgBrowseNetwork::insertHosts() {
    // The progress bar is the parent window's own StatusPanes, a direct child of that window, not
    // this dialog's panes; without a parent no progress is shown.
    StatusPanes* progress =
        parentWidget() ? parentWidget()->findChild<StatusPanes*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (progress)
        progress->startProgress(static_cast<int>(m_hosts.size()));
    // The answers start at 0, the value for an answer, so with pinging off every host counts as
    // answered. A host without an entry at its index is also passed true below.
    std::vector<int> answers(m_hosts.size(), 0);
    if (m_pingAllowed && !m_hosts.empty())
        answers = m_services.ping(m_hosts, kBrowsePingMs);
    QTreeWidgetItem* own = nullptr;
    for (size_t i = 0; i < m_hosts.size(); ++i) {
        QTreeWidgetItem* item = m_tree->addHost(m_hosts[i], i >= answers.size() || answers[i] == 0);
        if (platform::EqualsNoCase(m_hosts[i], m_computer))
            own = item;
        if (progress)
            progress->stepProgress();
    }
    // The own computer is shown bold and made current. Since a host is neither share nor
    // directory, selectionChanged leaves the path field and OK as they are.
    if (own) {
        QFont bold = own->font(0);
        bold.setBold(true);
        own->setFont(0, bold);
        m_tree->setCurrentItem(own);
    }
    if (progress)
        progress->endProgress();
    // The cursor and the progress bar are restored in pairs with their start above, so no early
    // return may sit between them.
    QApplication::restoreOverrideCursor();
}

void CDlgBrowseNetwork::showStatus() {
    m_status->setTexts(QString("Domain: %1").arg(FromCp1252(m_domain)), QString("Hosts: %1").arg(m_hosts.size()),
                       "Host list: " + FromCp1252(m_hostSource));
    m_status->setToolTip("Host list: " + FromCp1252(m_hostSource));
}

void CDlgBrowseNetwork::selectionChanged() {
    QTreeWidgetItem* item = m_tree->currentItem();
    CTreeCtrlBrowseNetwork::Kind kind = CTreeCtrlBrowseNetwork::kind(item);
    // Hosts and other non-path items leave the path field and OK as they were.
    if (kind != CTreeCtrlBrowseNetwork::kShare && kind != CTreeCtrlBrowseNetwork::kDirectory)
        return;
    std::string path = CTreeCtrlBrowseNetwork::path(item);
    // A data directory yields its own path; a plain directory yields a pattern, for example
    // "\\HOST\share\dir\*"; a share that is not a data directory clears the field and disables OK.
    if (m_tree->isDataDirectory(item)) {
        m_pathField->setText(FromCp1252(path));
    } else if (kind == CTreeCtrlBrowseNetwork::kDirectory) {
        m_pathField->setText(FromCp1252(path + "\\*"));
    } else {
        m_pathField->clear();
        m_ok->setEnabled(false);
        return;
    }
    m_ok->setEnabled(true);
    m_ok->setDefault(true);
}

void CDlgBrowseNetwork::searchCommand() {
    std::string name = ToCp1252(m_hostField->text());
    // An invalid name only beeps; nothing else changes, and Search stays enabled.
    if (!ValidHostName(name)) {
        beep();
        return;
    }
    // Search is disabled during the blocking ping so a second click cannot start another one, and
    // every exit after this point enables it again.
    m_search->setEnabled(false);
    name = platform::UpperCp1252(name);
    m_hostField->setText(FromCp1252(name));
    // A nonzero result means the host gave no answer within 100 ms; the name stays in the field,
    // in capitals, for another try.
    if (m_services.ping({name}, kBrowsePingMs).front() != 0) {
        beep();
        m_search->setEnabled(true);
        return;
    }
    // Hosts that answered are remembered, so later listings of domains without a browse list merge
    // them in.
    if (!Contains(m_searchedHosts, name))
        m_searchedHosts.push_back(name);
    std::optional<std::string> domain = m_resources.domainOfHost(name);
    // MatchFixedString compares without case, so a domain reported as "work" finds the entry
    // "WORK".
    int index = domain ? m_domains->findText(FromCp1252(*domain), Qt::MatchFixedString) : -1;
    m_tree->setUpdatesEnabled(false);
    // For a known domain the box is set with its signal ignored, then the tree is rebuilt once
    // through domainChanged. That call resumes painting, so it is suspended again for the scroll
    // below.
    if (index >= 0) {
        m_filling = true;
        m_domains->setCurrentIndex(index);
        m_filling = false;
        domainChanged(index);
        m_tree->setUpdatesEnabled(false);
    } else {
        m_tree->clearItems();
        m_hosts.clear();
        m_filling = true;
        m_domains->setCurrentIndex(-1);
        m_filling = false;
        m_domain = "?";
        m_hostSource = "Search";
    }
    QTreeWidgetItem* item = m_tree->hostItem(name);
    // A host that the rebuilt tree lacks, for example one cut off by the entry limit, is added as
    // answered, because it just replied to the ping.
    if (!item) {
        item = m_tree->addHost(name, true);
        if (!Contains(m_hosts, name))
            m_hosts.push_back(name);
    }
    showStatus();
    m_tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
    m_tree->setCurrentItem(item);
    m_tree->setUpdatesEnabled(true);
    m_tree->setFocus();
    m_search->setEnabled(true);
}

void CDlgBrowseNetwork::beep() {
    platform::userInterface().beep(platform::Icon::Warning);
}
