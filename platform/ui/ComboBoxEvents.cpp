#include "platform/ui/ComboBoxEvents.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <utility>

#include "platform/ui/HandlerBoundary.h"

namespace quorsec {

namespace {

// A child of its box, so it goes when the box goes.
class TExitFilter : public QObject {
 public:
  TExitFilter(QComboBox *Box, std::function<void()> Handler)
      : QObject(Box), FHandler(std::move(Handler)) {
    Box->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *, QEvent *Event) override {
    if (Event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason Reason = static_cast<QFocusEvent *>(Event)->reason();
    if (Reason == Qt::PopupFocusReason || Reason == Qt::ActiveWindowFocusReason) return false;
    // The handler may close the dialog and so destroy this filter: run a copy.
    const std::function<void()> Handler = FHandler;
    RunHandler(Handler);
    return false;
  }

 private:
  std::function<void()> FHandler;
};

}  // namespace

void OnChange(QComboBox *Box, std::function<void()> Handler) {
  Box->setCompleter(nullptr);
  auto Run = [Handler = std::move(Handler)] { RunHandler(Handler); };
  if (Box->lineEdit() != nullptr)
    QObject::connect(Box->lineEdit(), &QLineEdit::textEdited, Box, Run);
  QObject::connect(Box, &QComboBox::activated, Box, Run);
}

void OnExit(QComboBox *Box, std::function<void()> Handler) {
  new TExitFilter(Box, std::move(Handler));
}

}  // namespace quorsec
