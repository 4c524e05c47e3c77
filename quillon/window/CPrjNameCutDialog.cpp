// The name cut dialog.
#include "quillon/window/CPrjNameCutDialog.h"

#include "quillon/app/MessageOutput.h"
#include "TavCor_FileAccess20/ProjectRecord.h"
#include "quillon/window/WindowText.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPrjNameCutDialog::CPrjNameCutDialog(const std::string& source, const std::string& proposal, QWidget* parent)
    : QDialog(parent), m_explanation(new QLineEdit(this)), m_name(new QLineEdit(this)) {
    setObjectName("nameCutDialog");
    setWindowTitle(kQuillonCaption);
    QString shownSource = FromCp1252(source);
    // A proposal longer than the name limit gets the source wrapped in the two message texts;
    // otherwise only the source is shown.
    if (proposal.size() > kProjectNameLength)
        m_explanation->setText(QString("%1 \"%2\" %3").arg(MessageText(153, 1), shownSource, MessageText(153, 2)));
    else
        m_explanation->setText(shownSource);
    m_explanation->setReadOnly(true);
    // The read-only line is made wide enough for its whole text plus 16 px, so the explanation is
    // never cut off.
    m_explanation->setMinimumWidth(m_explanation->fontMetrics().horizontalAdvance(m_explanation->text()) + 16);
    m_name->setObjectName("name");
    // Input is capped at the same limit that the proposal is cut to below, so the offered name
    // always fits and cannot be made longer.
    m_name->setMaxLength(static_cast<int>(kProjectNameLength));
    m_name->setText(FromCp1252(proposal.substr(0, kProjectNameLength)));
    auto* buttons = new QDialogButtonBox(this);
    // The object names let code and tests find the two buttons.
    buttons->addButton(MessageText(114, 1011), QDialogButtonBox::AcceptRole)->setObjectName("ok");
    buttons->addButton(MessageText(114, 1010), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_explanation);
    layout->addWidget(m_name);
    layout->addWidget(buttons);
}

QString CPrjNameCutDialog::explanation() const {
    return m_explanation->text();
}

QString CPrjNameCutDialog::name() const {
    return m_name->text();
}

// The dialog runs modally. Cancel or closing yields no value; OK returns the edited name in
// CP-1252, and an emptied field gives an empty string.
std::optional<std::string> CPrjNameCutDialog::Ask(const std::string& source, const std::string& proposal,
                                                  QWidget* parent) {
    CPrjNameCutDialog dialog(source, proposal, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ToCp1252(dialog.name());
}
