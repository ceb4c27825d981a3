#pragma once
// Finding the commands a test clicks: an entry of a menu by its caption, and the context menu a
// text editor builds on a right click.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>

namespace quorsec {

// The entry whose caption, without a shortcut hint, is Caption; null when there is none.
inline QAction *Captioned(const QMenu &Menu, const QString &Caption) {
  for (QAction *Action : Menu.actions()) {
    if (Action->text().section('\t', 0, 0) == Caption) return Action;
  }
  return nullptr;
}

// What Editor shows on a right click with all its text selected, found among its children: Qt
// builds it afresh each time. The caller owns it.
inline QMenu *OpenContextMenu(QPlainTextEdit &Editor) {
  Editor.selectAll();
  QContextMenuEvent Click(QContextMenuEvent::Mouse, QPoint(5, 5), Editor.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Editor.viewport(), &Click);
  return Editor.findChild<QMenu *>();
}

}  // namespace quorsec
