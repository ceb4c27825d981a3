#pragma once

#include <QList>

class QAction;
class QMenuBar;

// The commands of a menu bar at any depth, in menu order: every item that is neither a submenu
// nor a separator: what the demo's sample file names and grants.
QList<QAction *> MenuCommands(const QMenuBar &Bar);
