#include "platform/ui/ListDragDrop.h"

#include <QDropEvent>
#include <QListWidget>
#include <QPointer>
#include <utility>

#include "platform/ui/HandlerBoundary.h"

namespace quorsec {

namespace {

// Sits on the list's viewport, where Qt delivers drag events, and keeps them from the list's
// own drop handling. A child of the viewport, so it goes when the list goes.
class TListDropFilter : public QObject {
 public:
  TListDropFilter(QListWidget *List, TDragOverHandler DragOver, TDragDropHandler DragDrop)
      : QObject(List->viewport()),
        FList(List),
        FDragOver(std::move(DragOver)),
        FDragDrop(std::move(DragDrop)) {
    List->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *, QEvent *Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
        Answer(static_cast<QDropEvent *>(Event));
        return true;
      case QEvent::DragLeave:
        return true;
      case QEvent::Drop: {
        auto *Drop = static_cast<QDropEvent *>(Event);
        if (Answer(Drop)) Dropped(Drop->source());
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // A copy as far as Qt knows: a move would make the source list delete its dragged items.
  bool Answer(QDropEvent *Event) {
    bool Accept = false;
    bool Decided = false;  // a handler that failed accepts nothing
    QObject *Source = Event->source();
    RunHandler([&] {
      FDragOver(Source, Accept);
      Decided = true;
    });
    Accept = Accept && Decided;
    if (Accept) {
      Event->setDropAction(Qt::CopyAction);
      Event->accept();
    } else {
      Event->ignore();
    }
    return Accept;
  }

  // The drag is still running in the source list while its drop is delivered; the handler runs
  // after it, from the event loop, so it may reload the lists or show a message.
  void Dropped(QObject *Source) {
    const TDragDropHandler Handler = FDragDrop;
    const QPointer<QObject> SourceAlive(Source);
    QMetaObject::invokeMethod(
        FList, [Handler, SourceAlive] { RunHandler([&] { Handler(SourceAlive.data()); }); },
        Qt::QueuedConnection);
  }

  QListWidget *FList;
  TDragOverHandler FDragOver;
  TDragDropHandler FDragDrop;
};

}  // namespace

void OnListDragDrop(QListWidget *List, TDragOverHandler DragOver, TDragDropHandler DragDrop) {
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setDragEnabled(true);
  List->setAcceptDrops(true);
  List->setDragDropMode(QAbstractItemView::DragDrop);
  List->setDefaultDropAction(Qt::CopyAction);
  new TListDropFilter(List, std::move(DragOver), std::move(DragDrop));
}

}  // namespace quorsec
