// The office standard copy dialog.
#include "quillon/window/CQuillonStdCopyDlg.h"

#include "quillon/app/ApplicationProfile.h"
#include "quillon/window/QtUserInterface.h"
#include "quillon/window/WindowText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Section of the application profile, below m_registryKey, that holds one 1/0 value per component
// box.
constexpr const char* kProfileSection = "Settings";
// Text that blink() alternates with an empty string in the size field of the component being
// measured.
constexpr const char* kBlinkText = "- - - - -";

// Per-component settings: the check box id, the size label id, the profile value name, and whether
// the box is enabled once the component's size is known.
struct ComponentControls {
    int boxId; ///< also the number of its text in category 131
    int sizeId;
    const char* profileName;
    // Boxes with false here stay disabled for the whole dialog, so the user can never change their
    // stored or forced state.
    bool userMayChange;
};

// Indexed by StdComponent: entry i belongs to static_cast<StdComponent>(i), both in the
// constructor and in measure().
constexpr std::array<ComponentControls, kStdComponentCount> kControls{{
    {1010, 1017, "CopyStdAllg", false},
    {1016, 1018, "CopyStdSym", true},
    {1011, 1019, "CopyStdSymOff", false},
    {1012, 1020, "CopyStdMac", true},
    {1013, 1021, "CopyStdText", true},
    {1014, 1022, "CopyStdFormWork", false},
}};

// Builds a right-aligned size label, tagged with its control id like the other controls.
QLabel* SizeField(int controlId, QWidget* parent) {
    auto* field = new QLabel(parent);
    field->setObjectName(QString("control%1").arg(controlId));
    field->setProperty(kControlIdProperty, controlId);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width fits "00000.00 MB" plus 8 pixels, so the fixed-size layout does not jump
    // when blink text, sizes or totals replace one another.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance("00000.00 MB") + 8);
    return field;
}

} // namespace

// Grid rows: 0 is the instruction, 1..kStdComponentCount hold box and size, then the separator,
// the bold total and the buttons. m_copyList is a reference, so the caller's vector must outlive
// the dialog.
CQuillonStdCopyDlg::CQuillonStdCopyDlg(std::string standardDirectory, std::string helpDirectory,
                                       std::vector<OfficeStandardEntry>& copyList, std::string registryKey,
                                       QWidget* parent)
    : QDialog(parent), m_standardDirectory(std::move(standardDirectory)), m_helpDirectory(std::move(helpDirectory)),
      m_registryKey(std::move(registryKey)), m_copyList(copyList) {
    setObjectName("stdCopyDialog");
    setWindowTitle(MessageText(131, 1));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(24);
    auto* instruction = new QLabel(MessageText(131, 1015), this);
    instruction->setProperty(kControlIdProperty, 1015);
    instruction->setObjectName("control1015");
    grid->addWidget(instruction, 0, 0, 1, 2);
    for (int i = 0; i < kStdComponentCount; ++i) {
        const ComponentControls& controls = kControls[i];
        auto* box = new QCheckBox(MessageText(131, static_cast<uint32_t>(controls.boxId)), this);
        box->setObjectName(QString("control%1").arg(controls.boxId));
        box->setProperty(kControlIdProperty, controls.boxId);
        // Formwork always travels with the standard's own files; the others follow the last choice.
        bool checked =
            i == kStdFormwork || GetProfileNumber(m_registryKey, kProfileSection, controls.profileName, 1) != 0;
        box->setChecked(checked);
        // Every box starts disabled; measure() enables only the userMayChange ones as their sizes
        // arrive.
        box->setEnabled(false);
        auto component = static_cast<StdComponent>(i);
        // QCheckBox::clicked fires only on user clicks, not on setChecked, so the running total
        // changes only through the user.
        connect(box, &QCheckBox::clicked, this, [this, component](bool on) { boxClicked(component, on); });
        m_boxes[i] = box;
        m_sizeFields[i] = SizeField(controls.sizeId, this);
        grid->addWidget(box, i + 1, 0);
        grid->addWidget(m_sizeFields[i], i + 1, 1);
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The separator sits in column 1 only, as an underline for the size column above the total.
    grid->addWidget(line, kStdComponentCount + 1, 1);
    m_totalField = SizeField(1023, this);
    QFont bold = m_totalField->font();
    bold.setBold(true);
    m_totalField->setFont(bold);
    grid->addWidget(m_totalField, kStdComponentCount + 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName("ok");
    m_ok->setProperty(kControlIdProperty, 1);
    m_ok->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, kStdComponentCount + 3, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The blink timer repeats every 500 ms from the moment the dialog shows. The single-shot
    // measure timer fires once, 500 ms after that.
    m_blinkTimer.setInterval(kMeasureDelay);
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] { blink(); });
    m_measureTimer.setSingleShot(true);
    m_measureTimer.setInterval(kMeasureDelay);
    connect(&m_measureTimer, &QTimer::timeout, this, [this] { measure(); });
}

bool StdCopyDialogStep::choose(void* owner, std::string_view standardDirectory, std::string_view helpDirectory,
                               std::vector<OfficeStandardEntry>& list) {
    CQuillonStdCopyDlg dialog(std::string(standardDirectory), std::string(helpDirectory), list, m_registryKey,
                              static_cast<QWidget*>(owner));
    // Only an OK ends with Accepted, so the list is filled and true is returned only then.
    return dialog.exec() == QDialog::Accepted;
}

QString CQuillonStdCopyDlg::SizeText(uint64_t bytes) {
    // Example: 5242880 bytes / 1048576 = 5.0, shown as "5.00 MB".
    return QString::asprintf("%.2f MB", static_cast<double>(bytes) / 1048576.0);
}

QString CQuillonStdCopyDlg::sizeText(StdComponent component) const {
    return m_sizeFields[component]->text();
}

QString CQuillonStdCopyDlg::totalText() const {
    return m_totalField->text();
}

void CQuillonStdCopyDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The guard keeps a later show (for example after a hide) from measuring again or restarting
    // the blinking.
    if (m_measured || m_measuring || m_measureTimer.isActive())
        return;
    m_blinkTimer.start();
    m_measureTimer.start();
}

void CQuillonStdCopyDlg::blink() {
    m_blinkOn = !m_blinkOn;
    // m_pending starts at kStdCommon, and the measure callback moves it forward.
    m_sizeFields[m_pending]->setText(m_blinkOn ? kBlinkText : "");
}

// Measures every component once; the field of the component in work blinks meanwhile.
void CQuillonStdCopyDlg::measure() {
    // While this is set, reject() only records the wish to cancel (see reject).
    m_measuring = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Counts the finished components. After the first finishes, next becomes 1 and the blink moves
    // to kStdMeasureOrder[1]. After the last one, m_pending stays where it was.
    size_t next = 0;
    MeasureStandard(m_standardDirectory, m_sizes, [this, &next](StdComponent done) {
        m_sizeFields[done]->setText(SizeText(m_sizes.component(done)));
        if (kControls[done].userMayChange)
            m_boxes[done]->setEnabled(true);
        // The size text just written for `done` is no longer overwritten by blink(), because
        // blink() now works on the next field.
        if (++next < kStdMeasureOrder.size())
            m_pending = kStdMeasureOrder[next];
    });
    m_blinkTimer.stop();
    // All fields are rewritten once the work ends, replacing any blink text that is still showing.
    for (int i = 0; i < kStdComponentCount; ++i)
        m_sizeFields[i]->setText(SizeText(m_sizes.component(static_cast<StdComponent>(i))));
    // The total is recomputed from the boxes' current states rather than kept, so clicks on boxes
    // enabled during measuring cannot leave it wrong.
    std::array<bool, kStdComponentCount> checked{};
    for (int i = 0; i < kStdComponentCount; ++i)
        checked[i] = m_boxes[i]->isChecked();
    m_total = StdTotal(m_sizes, checked);
    showTotal();
    // OK becomes usable only now; accept() checks m_measured as well.
    m_ok->setEnabled(true);
    QApplication::restoreOverrideCursor();
    m_measuring = false;
    m_measured = true;
    // A Cancel pressed during measuring is carried out here, after the cursor and flags are
    // restored.
    if (m_cancelWanted)
        QDialog::reject();
}

void CQuillonStdCopyDlg::boxClicked(StdComponent component, bool checked) {
    uint64_t size = m_sizes.component(component);
    // Unchecking never underflows: with a total of 3 and a size of 5 the total becomes 0, not a
    // wrapped value.
    m_total = checked ? m_total + size : (m_total > size ? m_total - size : 0);
    showTotal();
}

void CQuillonStdCopyDlg::showTotal() {
    m_totalField->setText(SizeText(m_total));
}

void CQuillonStdCopyDlg::accept() {
    // Until the sizes are in, accept does nothing, so the copy list is never filled from
    // unmeasured sizes.
    if (!m_measured)
        return;
    // Only these three boxes' states are passed to FillStdCopyList.
    FillStdCopyList(m_copyList, m_sizes, m_boxes[kStdSymbols]->isChecked(), m_boxes[kStdMacros]->isChecked(),
                    m_boxes[kStdTextures]->isChecked());
    // All six states are stored, and the constructor reads them back as the starting checks next
    // time; formwork's stored value is ignored there.
    for (int i = 0; i < kStdComponentCount; ++i)
        WriteProfileNumber(m_registryKey, kProfileSection, kControls[i].profileName, m_boxes[i]->isChecked() ? 1 : 0);
    QDialog::accept();
}

// The measuring runs on the window's thread and lets events through: a Cancel meanwhile ends the
// dialog once the sizes are in.
void CQuillonStdCopyDlg::reject() {
    // Closing now would end the dialog in the middle of MeasureStandard's callbacks, so the
    // rejection waits for measure() to finish.
    if (m_measuring) {
        m_cancelWanted = true;
        return;
    }
    // Stopping the timers keeps a measure that is scheduled but not yet started from running after
    // the dialog has closed.
    m_measureTimer.stop();
    m_blinkTimer.stop();
    QDialog::reject();
}
