// The tab and the layout of its controls, in pixels of the tab's client area.
#include "quillon/window/CQuillonTabCtrl.h"

#include "TavCor_FileAccess20/Users.h"
#include "quillon/window/CBmButton.h"
#include "quillon/window/CDivider.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/QtUserInterface.h"
#include "quillon/window/WindowText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace {

// Layout in tab client pixels: the trees span from y 100 to height-20, with labels at y 80 above
// them.
constexpr int kTreeLeft = 10;
constexpr int kTreeTop = 100;
constexpr int kTreeBottomGap = 20;
constexpr int kRightGap = 10;
constexpr int kDividerWidth = 2;
constexpr int kLabelTop = 80;
// The divider can never go left of 152+28 = 180, the right edge of the Search button.
constexpr int kSearchButtonLeft = 152;
constexpr int kSearchButtonWidth = 28;
constexpr int kMinimumProjectsWidth = 10;

// Places a bitmap button at a fixed rectangle and tags it with its control id, both as a property
// and as the object name "button<id>".
CBmButton* MakeButton(QWidget* parent, const char* bitmap, int id, QRect where, const QString& tip) {
    auto* button = new CBmButton(parent, bitmap);
    button->setGeometry(where);
    button->setToolTip(tip);
    button->setProperty(kControlIdProperty, id);
    button->setObjectName(QString("button%1").arg(id));
    return button;
}

} // namespace

CQuillonTabCtrl::CQuillonTabCtrl(CQuillonDlg* window, QWidget* parent)
    : QWidget(parent), m_window(window), m_tabBar(new QTabBar(this)) {
    setProperty(kControlIdProperty, 1015);
    m_tabBar->addTab(MessageText(114, 0xFFFF0002));
    // The tab bar draws no base line; paintEvent draws the whole frame under it instead.
    m_tabBar->setDrawBase(false);
    m_hostsTree = new CQuillonTreeCtrl(this, true);
    m_projectsTree = new CQuillonTreeCtrl(this, false);
    m_divider = new CDivider(this, [this](int x) { moveDivider(x); });
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName("searchField");
    m_searchField->setMaxLength(256);
    // The search field covers x 10..150, and the four 28-pixel buttons follow at x 152, 195, 226
    // and 257.
    m_searchField->setGeometry(10, 40, 140, 20);
    m_searchButton = MakeButton(this, "button_search", 4132, QRect(kSearchButtonLeft, 38, 28, 24),
                                MessageText(1015, 4131));
    m_refreshButton = MakeButton(this, "button_refresh", 4131, QRect(kSearchButtonLeft + 43, 38, 28, 24),
                                 MessageText(1015, 4132));
    m_addHostButton = MakeButton(this, "button_add_host", 4133, QRect(kSearchButtonLeft + 74, 38, 28, 24),
                                 MessageText(1015, 4122));
    m_newProjectButton = MakeButton(this, "button_new_project", 4134, QRect(kSearchButtonLeft + 105, 38, 28, 24),
                                    MessageText(2, 5));
    // Enabled once, at construction, from IsCurrentUserSysAdm; nothing here updates it later.
    m_addHostButton->setEnabled(IsCurrentUserSysAdm());
    m_hostsLabel = new QLabel(MessageText(114, 0xFFFF0006), this);
    m_projectsLabel = new QLabel(MessageText(114, 0xFFFF0005), this);
    m_currentHostLabel = new QLabel(this);
    m_currentHostLabel->setObjectName("currentHost");
    QFont bold = m_currentHostLabel->font();
    bold.setBold(true);
    m_currentHostLabel->setFont(bold);
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { refreshCommand(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_window->searchCommand(); });
    connect(m_addHostButton, &QPushButton::clicked, this, [this] { m_window->addHostCommand(); });
    // m_currentHost is read when the button is clicked, so the command always gets the host last
    // set by setCurrentHost.
    connect(m_newProjectButton, &QPushButton::clicked, this, [this] { m_window->newProjectCommand(m_currentHost); });
}

void CQuillonTabCtrl::setCurrentHost(const std::string& name, bool enableNewProject) {
    m_currentHost = name;
    m_currentHostLabel->setText(FromCp1252(name));
    m_newProjectButton->setEnabled(enableNewProject);
    // The current-host label's width depends on its text, so the labels are laid out again.
    layoutLabels();
}

// The full refresh runs before the project.dat test, so the test sees the freshly filled trees.
void CQuillonTabCtrl::refreshCommand() {
    m_window->fullRefresh(m_window->computerName());
    m_window->projectDatChanged();
}

bool CQuillonTabCtrl::moveDivider(int x) {
    // Example at width 600: the projects tree gets 600-10-(x+4) pixels, so x may reach at most 576
    // before it drops under 10.
    int projectsLeft = x + kDividerWidth + 2;
    if (width() - kRightGap - projectsLeft < kMinimumProjectsWidth || x == m_dividerX ||
        x < kSearchButtonLeft + kSearchButtonWidth)
        return false;
    m_dividerX = x;
    layoutTrees();
    return true;
}

void CQuillonTabCtrl::resizeEvent(QResizeEvent*) {
    // The tab bar is at least 80 pixels wide, even when its hint is smaller.
    m_tabBar->setGeometry(0, 0, std::max(m_tabBar->sizeHint().width(), 80), m_tabBar->sizeHint().height());
    if (m_dividerX < 0)
        m_dividerX = kTreeLeft + (width() - 24) / 4 + 1;
    // The hosts tree keeps its width; a window too narrow for it gives the projects tree its minimum.
    m_dividerX = std::min(m_dividerX, width() - kRightGap - kMinimumProjectsWidth - kDividerWidth - 2);
    // The floor is applied last, so it wins over the ceiling above when the window is very narrow.
    m_dividerX = std::max(m_dividerX, kSearchButtonLeft + kSearchButtonWidth);
    layoutTrees();
}

void CQuillonTabCtrl::layoutTrees() {
    int bottom = height() - kTreeBottomGap;
    // The hosts tree runs from x 10 up to one pixel before the divider.
    m_hostsTree->setGeometry(kTreeLeft, kTreeTop, m_dividerX - 1 - kTreeLeft, bottom - kTreeTop);
    m_divider->setGeometry(m_dividerX, kTreeTop, kDividerWidth, bottom - kTreeTop);
    int projectsLeft = m_dividerX + kDividerWidth + 2;
    // The projects tree starts 2 pixels after the divider's 2-pixel width and ends 10 pixels
    // before the right edge.
    m_projectsTree->setGeometry(projectsLeft, kTreeTop, width() - kRightGap - projectsLeft, bottom - kTreeTop);
    layoutLabels();
}

void CQuillonTabCtrl::layoutLabels() {
    // Both plain labels are measured with the hosts label's font. Each gets its text width plus 4
    // pixels.
    QFontMetrics metrics(m_hostsLabel->font());
    int height = metrics.height();
    m_hostsLabel->setGeometry(kTreeLeft, kLabelTop, metrics.horizontalAdvance(m_hostsLabel->text()) + 4, height);
    int projectsLeft = m_projectsTree->x();
    int projectsWidth = metrics.horizontalAdvance(m_projectsLabel->text()) + 4;
    m_projectsLabel->setGeometry(projectsLeft, kLabelTop, projectsWidth, height);
    QFontMetrics bold(m_currentHostLabel->font());
    // The bold current-host label is at least 120 pixels wide and sits 4 pixels right of the
    // projects label, so it moves with the divider.
    int hostWidth = std::max(120, bold.horizontalAdvance(m_currentHostLabel->text()) + 4);
    m_currentHostLabel->setGeometry(projectsLeft + projectsWidth + 4, kLabelTop, hostWidth, height);
}

void CQuillonTabCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel above the tab bar's bottom edge so the tab joins the panel below
    // it.
    frame.rect = QRect(0, m_tabBar->height() - 1, width(), height() - m_tabBar->height() + 1);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = m_tabBar->size();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}
