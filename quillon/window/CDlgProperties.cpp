// The properties dialog.
#include "quillon/window/CDlgProperties.h"

#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/window/QtUserInterface.h"
#include "quillon/window/WindowText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kLabelLeft = 12;
constexpr int kFieldLeft = 110;
constexpr int kFieldWidth = 240;
constexpr int kRowHeight = 24;
// With the constants above, 110 + 240 + 12 = 362 px.
constexpr int kBaseWidth = kFieldLeft + kFieldWidth + 12;

} // namespace

CDlgProperties::CDlgProperties(const PropertiesRecord& record, QWidget* parent) : QDialog(parent) {
    setObjectName("propertiesDialog");
    setWindowTitle(FromCp1252(record.caption));
    QString type = FromCp1252(record.typeLabel);
    // Only a project (itemCount below 0) shows its number, in brackets after the type, for example
    // "<type> [7]".
    if (record.itemCount < 0)
        type = QString("%1 [%2]").arg(type).arg(record.number);
    // A project shows "word1 files (size MB)"; a host adds its item count in front, as "word2
    // items / word1 files (size MB)". The size is rounded to two decimals, so 3.456 shows as 3.46.
    QString info = record.itemCount < 0
                       ? QString("%1 %2  (%3 MB)")
                             .arg(FromCp1252(record.infoWord1))
                             .arg(record.fileCount)
                             .arg(record.sizeMB, 0, 'f', 2)
                       : QString("%1 %2 / %3 %4  (%5 MB)")
                             .arg(FromCp1252(record.infoWord2))
                             .arg(record.itemCount)
                             .arg(FromCp1252(record.infoWord1))
                             .arg(record.fileCount)
                             .arg(record.sizeMB, 0, 'f', 2);
    uint64_t freeBytes = 0;
    // freeBytes starts at 0, so it stays 0 unless the call writes it, and then shows as "0 MB
    // (0.00 GB)".
    platform::GetDiskSpace(SpaceRoot(record.path), &freeBytes, nullptr);
    // Name and path that are wider than their fields widen the fields and the dialog alike.
    QFontMetrics metrics(font());
    int wanted = std::max(metrics.horizontalAdvance(FromCp1252(record.name)),
                          metrics.horizontalAdvance(FromCp1252(record.path))) + 8;
    // A name or path 300 px wide gives wanted 308, growth 68 and a field of 308 px, so the dialog
    // is 430 px wide; shorter texts give growth 0.
    int growth = std::max(0, wanted - kFieldWidth);
    int field = kFieldWidth + growth;
    // The type label spans the label column and the field together.
    addLabel(1031, type, QRect(kLabelLeft, 12, kFieldLeft + field - kLabelLeft, kRowHeight));
    const struct {
        int labelId;
        std::string label;
        int fieldId;
        QString text;
    } rows[] = {
        {1028, record.nameLabel, 1032, FromCp1252(record.name)},
        {1029, record.pathLabel, 1034, FromCp1252(record.path)},
        {1030, record.infoLabel, 1035, info},
        {1033, record.spaceLabel, 1036, SpaceText(freeBytes)},
    };
    // Rows start below the type row, at 12 + 24 + 8 = 44, then follow at 68, 92 and 116; y is 140
    // after the loop.
    int y = 12 + kRowHeight + 8;
    for (const auto& row : rows) {
        addLabel(row.labelId, FromCp1252(row.label), QRect(kLabelLeft, y, kFieldLeft - kLabelLeft - 4, kRowHeight));
        addLabel(row.fieldId, row.text, QRect(kFieldLeft, y, field, kRowHeight));
        y += kRowHeight;
    }
    int width = kBaseWidth + growth;
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("ok");
    // The 90 px button is centred: (362 - 90) / 2 = 136, plus half of any growth.
    ok->setGeometry((kBaseWidth - 90) / 2 + growth / 2, y + 12, 90, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // With y at 140 the dialog is 140 + 12 + 26 + 12 = 190 px high; a fixed size keeps the
    // hand-placed geometry.
    setFixedSize(width, y + 12 + 26 + 12);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width / 2, height() / 2));
}

QLabel* CDlgProperties::addLabel(int controlId, const QString& text, QRect where) {
    auto* label = new QLabel(text, this);
    label->setProperty(kControlIdProperty, controlId);
    label->setObjectName(QString("control%1").arg(controlId));
    label->setGeometry(where);
    return label;
}

// Labels are found by the object name that addLabel gave them; an unknown id yields an empty
// string.
QString CDlgProperties::text(int controlId) const {
    auto* label = findChild<QLabel*>(QString("control%1").arg(controlId));
    return label ? label->text() : QString();
}

// Width of the path field (1034), which shows how far the fields grew.
int CDlgProperties::fieldWidth() const {
    auto* label = findChild<QLabel*>("control1034");
    return label ? label->width() : 0;
}

std::string CDlgProperties::SpaceRoot(const std::string& path) {
    if (!platform::IsUncPath(path))
        return path; // no drive letters here: the path's own file system is the one that counts
    // The search starts at 2, past the leading "\\". For "\\srv\data\x" the host ends at 5 and the
    // share at 10, giving "\\srv\data"; a path that ends at its share comes back whole.
    size_t host = path.find('\\', 2);
    size_t share = host == std::string::npos ? std::string::npos : path.find('\\', host + 1);
    return share == std::string::npos ? path : path.substr(0, share);
}

QString CDlgProperties::SpaceText(uint64_t freeBytes) {
    double bytes = static_cast<double>(freeBytes);
    // Binary units: 1073741824 bytes show as "1024 MB (1.00 GB)".
    return QString("%1 MB (%2 GB)").arg(bytes / 1048576.0, 0, 'f', 0).arg(bytes / 1073741824.0, 0, 'f', 2);
}
