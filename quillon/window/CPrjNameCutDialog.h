// The dialog that asks for a shorter name when the name of a project's copy would be longer than
// 50 characters.
#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;

class CPrjNameCutDialog : public QDialog {
    Q_OBJECT
public:
    /// `source` is the project copied, `proposal` the generated name of the copy.
    CPrjNameCutDialog(const std::string& source, const std::string& proposal, QWidget* parent);

    QString explanation() const;
    QString name() const;

    /// Asks; the name entered, or nothing when cancelled.
    static std::optional<std::string> Ask(const std::string& source, const std::string& proposal, QWidget* parent);

private:
    QLineEdit* m_explanation;
    QLineEdit* m_name;
};
