// The small modeless dialog that the search shows at each match: Continue or Cancel.
#pragma once

#include <QDialog>

class CQuillonSearchDlg : public QDialog {
    Q_OBJECT
public:
    /// What the user answered at a match.
    enum Answer : int { kPending = 0, kContinue = 1638, kCancel = -1 };

    /// Centred on `tree`, hidden until the first match.
    explicit CQuillonSearchDlg(QWidget* tree);

    /// Shows the dialog and lets window events run until the user answers or the dialog closes.
    Answer waitForAnswer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void answer(Answer answer);

    Answer m_answer = kPending;
};
