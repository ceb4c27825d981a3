#include "platform/ui/ComboBox.h"

#include <QByteArray>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <utility>

#include "platform/ui/HandlerBoundary.h"
#include "platform/ui/Text8.h"

namespace quorsec {

void SetComboBoxItems(QComboBox *Box, const std::vector<std::string> &Items) {
  const QString Text = Box->currentText();
  const int Cursor = Box->lineEdit() != nullptr ? Box->lineEdit()->cursorPosition() : 0;
  Box->clear();
  for (const std::string &Item : Items) {
    Box->addItem(ToQString(Item), QByteArray(Item.data(), qsizetype(Item.size())));
  }
  // An empty box that gets entries shows the first one; the box's text is not the list's.
  Box->setEditText(Text);
  if (Box->lineEdit() != nullptr) Box->lineEdit()->setCursorPosition(Cursor);
}

std::string ComboBoxText(const QComboBox *Box) {
  const QString Text = Box->currentText();
  const int Chosen = Box->currentIndex();
  if (Chosen >= 0 && Box->itemText(Chosen) == Text) {
    return Box->itemData(Chosen).toByteArray().toStdString();
  }
  return FromQString(Text);
}

void SelectFirstComboBoxItem(QComboBox *Box) {
  Box->setCurrentIndex(Box->count() > 0 ? 0 : -1);
  // Selecting the entry that is already current leaves a typed text in the box.
  Box->setEditText(Box->count() > 0 ? Box->itemText(0) : QString());
}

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
