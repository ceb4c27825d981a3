#pragma once
// Drag and drop between list boxes as our dialogs use it: the lists are views of the data file,
// so a drop never carries items. The target's handlers decide from the source control alone and
// then act on the source list's whole selection; Qt itself never moves, copies or removes an item.

#include <functional>

class QListWidget;
class QObject;

namespace quorsec {

// Decides whether List takes a drag coming from Source (null for a drag from another
// program). Accept starts false.
using TDragOverHandler = std::function<void(QObject *Source, bool &Accept)>;
using TDragDropHandler = std::function<void(QObject *Source)>;

// Makes List a multi-selection list that starts a drag by itself when the mouse drags an entry,
// and a drop target ruled by DragOver. A drop that DragOver accepts runs DragDrop, behind the
// handler boundary, once the drag has ended: the handler may then reload both lists.
void OnListDragDrop(QListWidget *List, TDragOverHandler DragOver, TDragDropHandler DragDrop);

}  // namespace quorsec
