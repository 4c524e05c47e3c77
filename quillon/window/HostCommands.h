// The host commands of the trees and Properties: checking this computer's host out and a host or a
// blocked project back in, checking a single project out and in, taking a check-out mark away,
// removing a host, and showing the properties of a host or a project. Each validates the item and
// the installation and asks before anything changes.
#pragma once

class CQuillonTreeCtrl;
class QTreeWidgetItem;

/// Check out (255) of this computer's data server item, with all its projects.
void CheckOutHostCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* host);
/// Check in (254) of a checked-out host, or of a project blocked by a host check-out.
void CheckInCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* item);
/// Check out project (10) of a normal project, with the check-out dialog.
void CheckOutProjectCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* project);
/// Check in project (11) of a project checked out on its own; a system administrator's command.
void CheckInProjectCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* project);
/// Remove check-out mark (2069): deletes the host's check-out file in the administration directory.
void RemoveCheckoutMarkCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* host);
/// Remove host (-63466): the host leaves data.cfg and project.dat.
void RemoveHostCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* host);
/// Properties (1) of a host or project item; null stands for the current host.
void PropertiesCommand(CQuillonTreeCtrl& tree, QTreeWidgetItem* item);
