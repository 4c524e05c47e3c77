// Qt widgets for the procedures' boxes and windows.
#include "quillon/window/QtUserInterface.h"

#include "platform/ProductPath.h"
#include "quillon/window/WindowText.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QWidget* Owner(void* owner) {
    // A null owner falls back to the window active at the call, which may itself be null and
    // leaves the widget without a parent.
    return owner ? static_cast<QWidget*>(owner) : QApplication::activeWindow();
}

// Any icon kind not listed maps to no icon.
QMessageBox::Icon BoxIcon(platform::Icon icon) {
    switch (icon) {
    case platform::Icon::Error:
        return QMessageBox::Critical;
    case platform::Icon::Warning:
        return QMessageBox::Warning;
    case platform::Icon::Information:
        return QMessageBox::Information;
    case platform::Icon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// Any button set not listed, Ok itself included, becomes a single Ok button.
QMessageBox::StandardButtons BoxButtons(platform::Buttons buttons) {
    switch (buttons) {
    case platform::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case platform::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case platform::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case platform::Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case platform::Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    default:
        return QMessageBox::Ok;
    }
}

// exec() returns the standard button that ended the box; any value not listed becomes Closed.
platform::Answer AnswerOf(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return platform::Answer::Ok;
    case QMessageBox::Cancel:
        return platform::Answer::Cancel;
    case QMessageBox::Abort:
        return platform::Answer::Abort;
    case QMessageBox::Retry:
        return platform::Answer::Retry;
    case QMessageBox::Ignore:
        return platform::Answer::Ignore;
    case QMessageBox::Yes:
        return platform::Answer::Yes;
    case QMessageBox::No:
        return platform::Answer::No;
    default:
        return platform::Answer::Closed;
    }
}

// The progress window: a heading, a bar of the total and a Cancel button.
class QtProgressWindow : public platform::ProgressWindow {
public:
    QtProgressWindow(QWidget* owner, std::string_view title) : m_dialog(owner) {
        m_dialog.setWindowTitle(FromCp1252(title));
        // A minimum duration of 0 shows the dialog at once; with auto close and reset off it stays
        // open at its maximum and keeps its value, so it closes only when the object is destroyed.
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        // A range of 0 to 0 is the busy indicator that runs without a known total.
        m_dialog.setRange(0, 0);
        m_dialog.show();
        // Handling events here lets the window paint before the caller's work keeps the event loop
        // busy.
        QApplication::processEvents();
    }
    void startEndless() override { m_dialog.setRange(0, 0); }
    void setTitle(std::string_view title) override { m_dialog.setWindowTitle(FromCp1252(title)); }
    void setHeading(std::string_view heading) override { m_dialog.setLabelText(FromCp1252(heading)); }
    void setTotal(uint64_t total) override {
        m_total = total;
        m_done = 0;
        // A known total switches the bar from busy to a fixed scale of kSteps steps, starting
        // again from 0.
        m_dialog.setRange(0, kSteps);
        m_dialog.setValue(0);
        QApplication::processEvents();
    }
    void add(uint64_t amount) override {
        m_done += amount;
        if (m_total > 0)
            m_dialog.setValue(static_cast<int>(std::min<uint64_t>(m_done, m_total) * kSteps / m_total));
        QApplication::processEvents();
    }
    // The flag turns true once Cancel is pressed; callers poll it between steps.
    bool cancelled() const override { return m_dialog.wasCanceled(); }

private:
    static constexpr int kSteps = 1000;
    QProgressDialog m_dialog;
    uint64_t m_total = 0;
    uint64_t m_done = 0;
};

// The console window: a read-only text that grows with each progress line.
class QtConsoleWindow : public platform::ConsoleWindow {
public:
    explicit QtConsoleWindow(std::string_view title) {
        m_window.setWindowTitle(FromCp1252(title));
        // The layout and the text edit are children of m_window and are deleted with it, so m_text
        // stays valid for the object's whole life.
        auto* layout = new QVBoxLayout(&m_window);
        m_text = new QPlainTextEdit(&m_window);
        m_text->setReadOnly(true);
        layout->addWidget(m_text);
        m_window.resize(560, 320);
        m_window.show();
    }
    bool valid() const override { return true; }
    void write(std::string_view text) override {
        // Moving the cursor to the end first makes every write append, even after the user clicked
        // elsewhere in the text.
        m_text->moveCursor(QTextCursor::End);
        m_text->insertPlainText(FromCp1252(text));
        QApplication::processEvents();
    }

private:
    QDialog m_window;
    QPlainTextEdit* m_text = nullptr;
};

class QtNotice : public platform::Notice {
public:
    explicit QtNotice(std::string_view text) : m_label(FromCp1252(text)) {
        // A frameless tool window shows the text at once and stays on screen until the notice
        // object is destroyed.
        m_label.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        m_label.setMargin(16);
        m_label.setFrameStyle(QFrame::Panel | QFrame::Raised);
        m_label.show();
        QApplication::processEvents();
    }

private:
    QLabel m_label;
};

} // namespace

platform::Answer QtUserInterface::messageBox(const platform::MessageBoxRequest& request) {
    QMessageBox box(BoxIcon(request.icon), FromCp1252(request.caption), FromCp1252(request.text),
                    BoxButtons(request.buttons), Owner(request.owner));
    // A foreground request keeps the box above other windows.
    if (request.foreground)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return AnswerOf(box.exec());
}

// The icon kind is ignored: every kind gives the same application beep.
void QtUserInterface::beep(platform::Icon) {
    QApplication::beep();
}

std::unique_ptr<platform::ProgressWindow> QtUserInterface::openProgress(void* owner, std::string_view title) {
    return std::make_unique<QtProgressWindow>(Owner(owner), title);
}

std::unique_ptr<platform::ConsoleWindow> QtUserInterface::openConsole(std::string_view title) {
    return std::make_unique<QtConsoleWindow>(title);
}

std::unique_ptr<platform::Notice> QtUserInterface::showNotice(std::string_view text) {
    return std::make_unique<QtNotice>(text);
}

std::optional<std::string> QtUserInterface::pickFolder(void* owner, std::string_view title,
                                                      std::string_view initialDirectory, bool allowNewFolder) {
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    // Without allowNewFolder the dialog is opened read-only.
    if (!allowNewFolder)
        options |= QFileDialog::ReadOnly;
    // The start directory is converted from the product form to a native path, and the chosen one
    // back; cancelling gives an empty string and so no value.
    QString start = QString::fromStdString(platform::ToNativePath(initialDirectory));
    QString chosen = QFileDialog::getExistingDirectory(Owner(owner), FromCp1252(title), start, options);
    if (chosen.isEmpty())
        return std::nullopt;
    return platform::ToProductPath(chosen.toStdString());
}

void QtUserInterface::pumpEvents() {
    QApplication::processEvents();
}

void QtUserInterface::enableControl(void* window, int controlId, bool enable) {
    // A null window leaves everything unchanged.
    if (!window)
        return;
    // Every descendant whose controlId property matches is switched, so several widgets may change
    // at once; a widget without the property reads as 0 and so matches id 0.
    for (QWidget* child : static_cast<QWidget*>(window)->findChildren<QWidget*>())
        if (child->property(kControlIdProperty).toInt() == controlId)
            child->setEnabled(enable);
}
