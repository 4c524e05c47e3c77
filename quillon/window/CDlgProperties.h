// The properties dialog of a host or a project: type, name, path, contents and the free space of the
// path's drive or share. Name and path fields grow with their texts.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

/// What the dialog shows; `itemCount` is -1 for a project.
struct PropertiesRecord {
    std::string caption;
    std::string typeLabel;
    std::string nameLabel;
    std::string pathLabel;
    std::string infoLabel;
    std::string infoWord1;
    std::string infoWord2;
    std::string name;
    std::string path;
    std::string spaceLabel;
    int number = 0;
    int fileCount = 0;
    int itemCount = -1;
    double sizeMB = 0;
};

class CDlgProperties : public QDialog {
    Q_OBJECT
public:
    CDlgProperties(const PropertiesRecord& record, QWidget* parent);

    /// The root whose free space is shown: a UNC path up to and including its share, else the path.
    static std::string SpaceRoot(const std::string& path);
    /// "%.0lf MB (%.2lf GB)" of a number of bytes.
    static QString SpaceText(uint64_t freeBytes);

    QString text(int controlId) const;
    int fieldWidth() const;

private:
    QLabel* addLabel(int controlId, const QString& text, QRect where);
};
