// The office standard copy dialog of a host check-out: the six components of the standard with their
// sizes, measured once shortly after the dialog appears; the user leaves out what is not needed, the
// choice is kept in the application profile, and OK fills the copy list. The check-out reaches it
// as its office standard step.
#pragma once

#include "quillon/window/OfficeStandard.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <chrono>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

class CQuillonStdCopyDlg : public QDialog {
    Q_OBJECT
public:
    /// `standardDirectory` is the "Net" setup path followed by "\STD"; `helpDirectory` (followed by
    /// "\HLP") is kept for the caller. `copyList` (as OfficeStandardCopyList makes it) is filled when
    /// the dialog ends with OK. The choice is kept in the profile below `registryKey`.
    CQuillonStdCopyDlg(std::string standardDirectory, std::string helpDirectory,
                       std::vector<OfficeStandardEntry>& copyList, std::string registryKey, QWidget* parent = nullptr);

    /// "%.2lf MB" of a byte count.
    static QString SizeText(uint64_t bytes);

    QCheckBox* box(StdComponent component) const { return m_boxes[component]; }
    /// The size field of a component as it stands.
    QString sizeText(StdComponent component) const;
    QString totalText() const;
    QPushButton* okButton() const { return m_ok; }
    bool measured() const { return m_measured; }
    const std::string& helpDirectory() const { return m_helpDirectory; }

    /// Delay of the measuring after the dialog appears, and the blinking's rhythm.
    static constexpr std::chrono::milliseconds kMeasureDelay{500};

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void measure();
    void blink();
    void boxClicked(StdComponent component, bool checked);
    void showTotal();

    std::string m_standardDirectory;
    std::string m_helpDirectory;
    std::string m_registryKey;
    std::vector<OfficeStandardEntry>& m_copyList;
    StdSizes m_sizes;
    uint64_t m_total = 0;
    bool m_measured = false;
    bool m_measuring = false;
    bool m_cancelWanted = false;
    bool m_blinkOn = false;
    StdComponent m_pending = kStdCommon; ///< the component whose field blinks
    QTimer m_blinkTimer;
    QTimer m_measureTimer;
    std::array<QCheckBox*, kStdComponentCount> m_boxes{};
    std::array<QLabel*, kStdComponentCount> m_sizeFields{};
    QLabel* m_totalField = nullptr;
    QPushButton* m_ok = nullptr;
};

/// The check-out's office standard step: the dialog, owned by the window the check-out names.
class StdCopyDialogStep : public OfficeStandardStep {
public:
    explicit StdCopyDialogStep(std::string registryKey) : m_registryKey(std::move(registryKey)) {}
    bool choose(void* owner, std::string_view standardDirectory, std::string_view helpDirectory,
                std::vector<OfficeStandardEntry>& list) override;

private:
    std::string m_registryKey;
};
