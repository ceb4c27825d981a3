#include "platform/ui/MouseDown.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPointer>
#include <utility>

#include "platform/ui/HandlerBoundary.h"

namespace quorsec {

namespace {

// A child of the widget it watches, so it goes when that goes.
class TMouseDownFilter : public QObject {
 public:
  TMouseDownFilter(QWidget *Watched, TMouseDownHandler Handler)
      : QObject(Watched), FHandler(std::move(Handler)) {
    Watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override {
    if (Event->type() != QEvent::MouseButtonPress) return false;
    const auto *Press = static_cast<QMouseEvent *>(Event);
    const TMouseDownHandler Handler = FHandler;
    const QPointer<QObject> WatchedAlive(Watched);
    Qt::MouseButton Button = Press->button();
    RunHandler([&] { Handler(Button, Press->position().toPoint()); });
    // Kept by the handler, or nothing left to deliver the press to.
    return Button == Qt::NoButton || WatchedAlive.isNull();
  }

 private:
  TMouseDownHandler FHandler;
};

}  // namespace

void OnMouseDown(QWidget *Target, TMouseDownHandler Handler) {
  // A scrolling control gets its presses on its viewport, the area that shows the items.
  auto *Scrolling = qobject_cast<QAbstractScrollArea *>(Target);
  new TMouseDownFilter(Scrolling != nullptr ? Scrolling->viewport() : Target, std::move(Handler));
}

}  // namespace quorsec
