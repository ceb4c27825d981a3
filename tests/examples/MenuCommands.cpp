/*
 * Flattens a menu bar into its leaf commands: CollectCommands walks each item depth first,
 * descending into submenus and skipping separators, so commands come out in menu order.
 */
#include "tests/examples/MenuCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

void CollectCommands(const QList<QAction *> &Items, QList<QAction *> &Commands) {
  for (QAction *Item : Items) {
    if (Item->isSeparator()) continue;
    if (Item->menu() != nullptr) {
      CollectCommands(Item->menu()->actions(), Commands);
    } else {
      Commands.append(Item);
    }
  }
}

}  // namespace

QList<QAction *> MenuCommands(const QMenuBar &Bar) {
  QList<QAction *> Commands;
  CollectCommands(Bar.actions(), Commands);
  return Commands;
}
