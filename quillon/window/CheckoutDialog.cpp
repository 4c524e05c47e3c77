// The check-out dialog.
#include "quillon/window/CheckoutDialog.h"

#include "platform/Settings.h"
#include "quillon/app/ApplicationProfile.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/checkout/CheckoutDate.h"
#include "quillon/window/WindowText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The first tick comes 100 ms after construction, so the clock shows almost at once; each later
// tick comes after a second.
constexpr int kFirstTickMs = 100;
constexpr int kTickMs = 1000;

void PaintBlue(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    widget->setPalette(palette);
    // Only the text colour changes; the labels keep the dialog's background.
    widget->setAutoFillBackground(false);
}

} // namespace

std::string CheckoutDialog::ProfileKey(const std::string& registryKey) {
    return ApplicationProfileKey(registryKey, "Settings");
}

CheckoutDialog::CheckoutDialog(CheckoutMode mode, const std::string& subject, const std::string& registryKey,
                               QWidget* parent)
    : QDialog(parent), m_registryKey(registryKey), m_clock(new QLabel(this)), m_comment(new QPlainTextEdit(this)),
      m_ok(nullptr), m_timer(new QTimer(this)) {
    setObjectName("checkoutDialog");
    setWindowTitle(kQuillonCaption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The row label is taken from the message table, with the entry chosen by the mode, and
    // followed by a colon.
    QString label = MessageText(1015, mode == kCheckoutSingleProject ? 4102 : 4103) + ":";
    auto* subjectLabel = new QLabel(FromCp1252(subject), this);
    subjectLabel->setObjectName("subject");
    form->addRow(label, subjectLabel);
    layout->addLayout(form);
    QString information = MessageText(101, 1);
    // The information text is left out when it starts with this marker, so no label is made for
    // it.
    if (!information.startsWith("So was Dummes")) {
        auto* informationLabel = new QLabel(information, this);
        informationLabel->setObjectName("information");
        informationLabel->setWordWrap(true);
        layout->addWidget(informationLabel);
    }
    m_clock->setObjectName("clock");
    layout->addWidget(m_clock);
    m_comment->setObjectName("comment");
    auto last = platform::SettingsStore::instance().getString(platform::Hive::User, ProfileKey(registryKey),
                                                              "LastCheckoutComment");
    // A missing profile value gives an empty comment; a stored one longer than
    // kCheckoutCommentLimit is cut to that length.
    m_comment->setPlainText(FromCp1252(last.value_or("")).left(kCheckoutCommentLimit));
    layout->addWidget(m_comment);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(MessageText(114, 1011), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName("ok");
    buttons->addButton(MessageText(114, 1010), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    // OK starts enabled only when the restored comment is not empty.
    m_ok->setEnabled(!m_comment->toPlainText().isEmpty());
    layout->addWidget(buttons);
    // This runs after the layout is built, so every label child found at this point, including the
    // form's row label, turns blue.
    for (QLabel* text : findChildren<QLabel*>())
        PaintBlue(text);
    connect(buttons, &QDialogButtonBox::accepted, this, &CheckoutDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_comment, &QPlainTextEdit::textChanged, this, &CheckoutDialog::commentChanged);
    connect(m_timer, &QTimer::timeout, this, &CheckoutDialog::tick);
    // The first timeout comes after kFirstTickMs; tick then restarts the timer with kTickMs, which
    // holds from then on.
    m_timer->start(kFirstTickMs);
}

QString CheckoutDialog::comment() const {
    return m_comment->toPlainText();
}

QString CheckoutDialog::clockText() const {
    return m_clock->text();
}

void CheckoutDialog::commentChanged() {
    QString text = m_comment->toPlainText();
    // For example, pasting 1030 characters leaves 1024; the blocker keeps setPlainText from
    // calling commentChanged again, and the cursor goes back to the end because setting the text
    // moves it.
    if (text.size() > kCheckoutCommentLimit) {
        QSignalBlocker blocker(m_comment);
        m_comment->setPlainText(text.left(kCheckoutCommentLimit));
        m_comment->moveCursor(QTextCursor::End);
    }
    m_ok->setEnabled(true);
}

void CheckoutDialog::tick() {
    m_clock->setText(FromCp1252(CheckoutDateNow()));
    // start() with the new interval restarts the repeating timer, so after the first tick the
    // clock updates once a second.
    m_timer->start(kTickMs);
}

void CheckoutDialog::accept() {
    // The comment is kept in the profile as Cp1252; if that fails there is only a warning and the
    // dialog still closes as accepted.
    if (!platform::SettingsStore::instance().setString(platform::Hive::User, ProfileKey(m_registryKey),
                                                       "LastCheckoutComment", ToCp1252(comment())))
        MessageOutput(kMessageWarning, "The check-out comment could not be kept in the settings.");
    QDialog::accept();
}

bool CheckoutDialogWindow::run(void* owner, CheckoutMode mode, std::string_view subject, std::string& comment) {
    // Without an owner, the dialog sits on the window this step was made with.
    QWidget* parent = owner ? static_cast<QWidget*>(owner) : m_parent;
    CheckoutDialog dialog(mode, std::string(subject), m_registryKey, parent);
    // Cancelling leaves `comment` untouched and returns false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The caller gets the comment from toStdString, which is UTF-8, while the profile keeps
    // Cp1252.
    comment = dialog.comment().toStdString();
    return true;
}
