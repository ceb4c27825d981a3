#pragma once
// What every form of ours does the same way. A form fills its controls from the data file in
// FormShow(), run each time it is shown. Enter and Escape do only what the form's own handlers
// say: QDialog's default and cancel buttons are not ours, so every key is swallowed, and one
// typed while the form itself has the focus (not one of its boxes) goes to FormKeyPress(). A
// setup form's Close button, BitBtn1, runs BitBtn1Click().

#include <QDialog>

namespace quorsec {

class TDialogForm : public QDialog {
  Q_OBJECT

 public:
  // Both run behind the handler boundary; by default they do nothing.
  virtual void FormShow() {}
  virtual void FormKeyPress(char &) {}

  // Closes the form.
  void BitBtn1Click();

 protected:
  explicit TDialogForm(QWidget *Owner);

  void showEvent(QShowEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;
};

}  // namespace quorsec
