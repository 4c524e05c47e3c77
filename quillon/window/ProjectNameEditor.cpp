// The project name editor.
#include "quillon/window/ProjectNameEditor.h"

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <QLineEdit>

ProjectNameEditor::ProjectNameEditor(QObject* parent, Commit commit)
    : QStyledItemDelegate(parent), m_commit(std::move(commit)) {}

QWidget* ProjectNameEditor::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // The base delegate builds the editor; only a line edit gets the kProjectNameLength limit and
    // the object name, and any other editor is returned unchanged.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setMaxLength(static_cast<int>(kProjectNameLength));
        line->setObjectName("projectNameEditor");
    }
    return editor;
}

void ProjectNameEditor::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    // The model is never written here: the text goes with its index to the commit callback, and an
    // editor that is not a line edit commits nothing.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        m_commit(index, line->text());
}
