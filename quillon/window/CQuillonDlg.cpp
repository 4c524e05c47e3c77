// The main window: its controls and layout, its timers, the ping worker, closing and the settings.
#include "quillon/window/CQuillonDlg.h"

#include "TavCor_Reg10/TavReg.h"
#include "platform/Identity.h"
#include "quillon/app/ConfirmationFlag.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/window/CQuillonSearchDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/CWindowPlacement.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/QtUserInterface.h"
#include "quillon/window/StatusPanes.h"
#include "quillon/window/WindowText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>

namespace {

constexpr int kSideMargin = 8;
constexpr int kStatusHeight = 20;
constexpr int kButtonRowHeight = 34;
constexpr QSize kMinimumSize(640, 400);
constexpr QSize kDefaultSize(760, 520);

bool PingAllowedAtStart() {
    // A file named "noping" in the working directory keeps the window from pinging.
    if (QFileInfo::exists("noping"))
        return false;
    int allowed = 1;
    NSYST_TavRegGetNumber("HKCU", "Settings\\PingIsAllowed", &allowed);
    return allowed == 1;
}

} // namespace

CQuillonDlg::CQuillonDlg(Options options, QWidget* parent)
    : QDialog(parent), m_options(std::move(options)),
      m_ownProbe(m_options.probe ? nullptr : std::make_unique<NetworkHostProbe>()),
      m_probe(m_options.probe ? *m_options.probe : *m_ownProbe), m_computer(platform::ComputerName()) {
    setWindowTitle(kQuillonCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setWindowIcon(ImageList::instance().icon(kImageAdminServer));
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    createControls();
    // The window asks its own questions; the procedures it calls must not ask again.
    SetConfirmation(false);
    m_ping.pingAllowed = PingAllowedAtStart() ? 1 : 0;
    m_pingBox->setChecked(m_ping.pingAllowed == 1);
    int refresh = 1;
    if (NSYST_TavRegGetNumber("HKCU", "Settings\\RefreshIsAllowed", &refresh))
        m_refreshBox->setChecked(refresh != 0);
    m_worker = std::make_unique<PingWorker>(m_ping, m_probe, m_options.pingInterval);
    CWindowPlacement::Load(*this, m_options.registryKey);
    m_checkTimer.setSingleShot(true);
    connect(&m_checkTimer, &QTimer::timeout, this, [this] { timerTick(); });
    m_firstFillTimer.setSingleShot(true);
    connect(&m_firstFillTimer, &QTimer::timeout, this, [this] { firstFill(); });
}

CQuillonDlg::~CQuillonDlg() {
    m_closing = true;
    if (m_worker)
        m_worker->stop();
    // The trees call back into the window while they go (an open editor ends): they go first,
    // while the window is still whole.
    delete m_tab;
}

void CQuillonDlg::createControls() {
    auto* menu = new QMenuBar(this);
    QMenu* help = menu->addMenu(tr("&Help"));
    help->addAction(tr("&Help"), QKeySequence::HelpContents, this, [this] { helpCommand(); });
    QString about = QString::fromStdString(m_options.aboutEntry);
    if (!about.isEmpty()) {
        help->addSeparator();
        help->addAction(about, this, [this] { aboutCommand(); });
    }
    m_tab = new CQuillonTabCtrl(this, this);
    m_status = new StatusPanes(this);
    m_status->setTexts(FromCp1252(m_computer), " ", QString());
    m_checkOut = new QPushButton(MessageText(114, 1), this);
    m_checkOut->setObjectName("checkOut");
    m_checkOut->setProperty(kControlIdProperty, 1);
    m_checkOut->setEnabled(false);
    m_checkOut->setAutoDefault(false);
    m_close = new QPushButton(MessageText(114, 1008), this);
    m_close->setObjectName("close");
    m_close->setProperty(kControlIdProperty, 1008);
    m_close->setAutoDefault(false);
    m_refreshBox = new QCheckBox(MessageText(114, 1024), this);
    m_refreshBox->setObjectName("refresh");
    m_refreshBox->setChecked(true);
    m_pingBox = new QCheckBox(MessageText(114, 1030), this);
    m_pingBox->setObjectName("ping");
    connect(m_close, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(m_checkOut, &QPushButton::clicked, this, [this] { checkOutCommand(); });
    connect(m_pingBox, &QCheckBox::clicked, this, [this](bool on) {
        m_ping.pingAllowed = on ? 1 : 0;
        if (on)
            m_ping.pingChanged = true;
    });
}

void CQuillonDlg::resizeEvent(QResizeEvent*) {
    layoutControls();
}

// The tab fills the client area less the margins; below it the check boxes on the left and the two
// buttons on the right; the status bar runs along the bottom edge.
void CQuillonDlg::layoutControls() {
    int top = 0;
    if (auto* menu = findChild<QMenuBar*>()) {
        menu->setGeometry(0, 0, width(), menu->sizeHint().height());
        top = menu->height();
    }
    int bottom = height() - kStatusHeight - 2;
    int tabBottom = bottom - kButtonRowHeight;
    m_tab->setGeometry(kSideMargin, top + kSideMargin / 2, width() - 2 * kSideMargin,
                       tabBottom - top - kSideMargin / 2);
    int rowTop = tabBottom + (kButtonRowHeight - 26) / 2;
    m_refreshBox->setGeometry(2 * kSideMargin, rowTop, m_refreshBox->sizeHint().width(), 26);
    m_pingBox->setGeometry(m_refreshBox->geometry().right() + 16, rowTop, m_pingBox->sizeHint().width(), 26);
    int buttonWidth = std::max({96, m_close->sizeHint().width(), m_checkOut->sizeHint().width()});
    m_close->setGeometry(width() - kSideMargin - buttonWidth, rowTop, buttonWidth, 26);
    m_checkOut->setGeometry(m_close->x() - 8 - buttonWidth, rowTop, buttonWidth, 26);
    m_status->setGeometry(2, bottom, width() - 4, kStatusHeight);
}

void CQuillonDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_firstFillTimer.start(m_options.firstFillDelay);
}

// The first look at project.dat follows the first fill at once, so that a change made between the
// fill and the first tick is not taken for the first look.
void CQuillonDlg::firstFill() {
    fullRefresh(m_computer);
    projectDatChanged();
    startCheckTimer();
}

void CQuillonDlg::stopCheckTimer() {
    m_checkTimer.stop();
}

void CQuillonDlg::startCheckTimer() {
    if (!m_closing)
        m_checkTimer.start(m_options.checkInterval);
}

void CQuillonDlg::timerTick() {
    stopCheckTimer();
    if (m_refreshBox->isChecked() || m_ping.pingChanged) {
        bool changed = m_ping.pingChanged.exchange(false);
        periodicCheck(changed);
    }
    ++m_checkCount;
    startCheckTimer();
}

// Escape closes nothing: the window ends only through Close or the window's close request.
void CQuillonDlg::reject() {}

void CQuillonDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void CQuillonDlg::closeEvent(QCloseEvent* event) {
    closeWindow();
    event->accept();
}

void CQuillonDlg::closeWindow() {
    if (m_closing)
        return;
    m_closing = true;
    for (CQuillonSearchDlg* search : findChildren<CQuillonSearchDlg*>())
        search->close();
    m_checkTimer.stop();
    m_firstFillTimer.stop();
    m_worker->stop();
    if (!isMinimized() && !isMaximized())
        CWindowPlacement::Save(*this, m_options.registryKey);
    if (!NSYST_TavRegPutNumber("HKCU", "Settings\\PingIsAllowed", m_pingBox->isChecked() ? 1 : 0) ||
        !NSYST_TavRegPutNumber("HKCU", "Settings\\RefreshIsAllowed", m_refreshBox->isChecked() ? 1 : 0))
        MessageOutput(kMessageWarning, "The window's settings could not be saved.\n");
    done(QDialog::Rejected);
}
