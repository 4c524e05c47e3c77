// The check-out dialog: what is checked out (a project, or this computer), a running clock, and the
// comment for the check-out files, which starts with the last comment of the application profile.
#pragma once

#include "quillon/checkout/HostCheckout.h"

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

/// Longest comment the dialog takes.
inline constexpr int kCheckoutCommentLimit = 1024;

class CheckoutDialog : public QDialog {
    Q_OBJECT
public:
    /// `registryKey` is the application's key, below which the profile keeps the last comment.
    CheckoutDialog(CheckoutMode mode, const std::string& subject, const std::string& registryKey, QWidget* parent);

    QString comment() const;
    QString clockText() const;
    QPushButton* okButton() const { return m_ok; }
    QPlainTextEdit* commentField() const { return m_comment; }

    /// The profile key of "LastCheckoutComment".
    static std::string ProfileKey(const std::string& registryKey);

    void accept() override;

private:
    void commentChanged();
    void tick();

    std::string m_registryKey;
    QLabel* m_clock;
    QPlainTextEdit* m_comment;
    QPushButton* m_ok;
    QTimer* m_timer;
};

/// The dialog as the check-out procedure asks for it.
class CheckoutDialogWindow : public CheckoutDialogStep {
public:
    CheckoutDialogWindow(QWidget* parent, std::string registryKey)
        : m_parent(parent), m_registryKey(std::move(registryKey)) {}
    bool run(void* owner, CheckoutMode mode, std::string_view subject, std::string& comment) override;

private:
    QWidget* m_parent;
    std::string m_registryKey;
};
