// The items of the trees: a host with its projects, a project with its path, owner and members.
#pragma once

#include "quillon/window/HostTable.h"

#include <QTreeWidgetItem>

/// A project item with its children; `cut` shows the cut mark.
QTreeWidgetItem* MakeProjectItem(const ProjectEntry& project, bool cut);
/// Gives a project item another state, with its image.
void SetProjectItemState(QTreeWidgetItem* item, uint32_t state, bool cut);
/// A host item with its projects (their states already decided).
QTreeWidgetItem* MakeHostItem(const HostEntry& host, bool thisComputer, const std::string& cutName);
/// The text of a project item: its name without the padding.
QString ProjectItemText(const std::string& paddedName);
