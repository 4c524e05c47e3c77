// The status bar.
#include "quillon/window/StatusPanes.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

StatusPanes::StatusPanes(QWidget* parent) : QWidget(parent), m_progress(new QProgressBar(this)) {
    // The three panes are children of this widget; plain text keeps a text from ever being read as
    // rich text.
    for (QLabel*& pane : m_panes) {
        pane = new QLabel(this);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setTextFormat(Qt::PlainText);
    }
    m_progress->hide();
    // The bar stays hidden until startProgress shows it.
    m_progress->setTextVisible(false);
}

void StatusPanes::setTexts(const QString& first, const QString& second, const QString& third) {
    m_panes[0]->setText(first);
    m_panes[1]->setText(second);
    m_panes[2]->setText(third);
    // An empty third text hides the third pane, and layoutPanes then gives the second pane the
    // rest of the width.
    m_panes[2]->setVisible(!third.isEmpty());
    layoutPanes();
}

QString StatusPanes::text(int pane) const {
    return m_panes[pane]->text();
}

void StatusPanes::startProgress(int total) {
    // A total below 1 becomes a range of 0 to 1, so the bar never falls into the busy mode a range
    // of 0 to 0 would show.
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(0);
    m_progress->show();
    layoutPanes();
}

void StatusPanes::stepProgress() {
    // QProgressBar ignores a value outside its range, so extra steps leave the bar full.
    m_progress->setValue(m_progress->value() + 1);
}

void StatusPanes::endProgress() {
    m_progress->hide();
}

void StatusPanes::resizeEvent(QResizeEvent*) {
    layoutPanes();
}

// Pane 0 is as wide as its text + 8 pixels; with three panes pane 1 as wide as its text + 16; the
// last pane runs to the right edge.
void StatusPanes::layoutPanes() {
    QFontMetrics metrics(font());
    // The width is the text's advance plus the padding plus the frame on both sides, capped at the
    // bar's own width.
    int first = metrics.horizontalAdvance(m_panes[0]->text()) + 8 + 2 * m_panes[0]->frameWidth();
    first = std::min(first, width());
    m_panes[0]->setGeometry(0, 0, first, height());
    // isVisibleTo asks whether setTexts hid the third pane, whatever the bar's own visibility.
    if (m_panes[2]->isVisibleTo(this)) {
        int second = metrics.horizontalAdvance(m_panes[1]->text()) + 16 + 2 * m_panes[1]->frameWidth();
        second = std::min(second, width() - first);
        m_panes[1]->setGeometry(first, 0, second, height());
        m_panes[2]->setGeometry(first + second, 0, width() - first - second, height());
    } else {
        m_panes[1]->setGeometry(first, 0, width() - first, height());
    }
    // The progress bar covers everything to the right of pane 0 and is raised above panes 1 and 2.
    m_progress->setGeometry(first, 0, width() - first, height());
    m_progress->raise();
}
