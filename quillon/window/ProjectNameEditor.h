// The in-place editor of a project name: at most 50 characters; a finished edit goes to the tree,
// which renames the project in the administration, instead of straight into the item.
#pragma once

#include <QStyledItemDelegate>

#include <functional>

class ProjectNameEditor : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Commit = std::function<void(const QModelIndex& index, const QString& text)>;
    ProjectNameEditor(QObject* parent, Commit commit);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Commit m_commit;
};
