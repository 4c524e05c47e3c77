// The search dialog.
#include "quillon/window/CQuillonSearchDlg.h"

#include "quillon/app/MessageOutput.h"
#include "quillon/window/WindowText.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QPushButton>
#include <QVBoxLayout>

// A tool window that does not block other windows, centred on the tree. Each button falls back to
// an English label when its message text is empty.
CQuillonSearchDlg::CQuillonSearchDlg(QWidget* tree) : QDialog(tree, Qt::Tool) {
    setObjectName("searchDialog");
    setWindowTitle(kQuillonCaption);
    setModal(false);
    QString continueText = MessageText(114, 1009);
    QString cancelText = MessageText(114, 1010);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(continueText.isEmpty() ? "&Continue" : continueText,
                                           QDialogButtonBox::AcceptRole);
    QPushButton* stop = buttons->addButton(cancelText.isEmpty() ? "&Cancel" : cancelText,
                                           QDialogButtonBox::RejectRole);
    next->setObjectName("continue");
    stop->setObjectName("cancel");
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { answer(kContinue); });
    connect(stop, &QPushButton::clicked, this, [this] { answer(kCancel); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buttons);
    adjustSize();
    QPoint centre = tree->mapToGlobal(tree->rect().center());
    move(centre - QPoint(width() / 2, height() / 2));
}

void CQuillonSearchDlg::answer(Answer answer) {
    m_answer = answer;
}

// Runs its own event loop until a button or a close sets the answer, so the caller waits while
// windows stay usable. The reset to kPending keeps an earlier answer from ending the wait at once.
CQuillonSearchDlg::Answer CQuillonSearchDlg::waitForAnswer() {
    m_answer = kPending;
    show();
    raise();
    QEventLoop loop;
    while (m_answer == kPending)
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return m_answer;
}

// A close counts as Cancel, which ends any waitForAnswer loop.
void CQuillonSearchDlg::closeEvent(QCloseEvent* event) {
    answer(kCancel);
    event->accept();
}
