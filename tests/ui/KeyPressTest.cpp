/*
 * Checks OnKeyPress, which gives a handler each key as one char by reference before the edit box
 * acts on it. Setting the char to 0 consumes the key, so neither the edit, the default button nor
 * the dialog's Escape handling sees it. Keys with no single-byte character skip the handler. Each
 * case runs on a new TKeyDialog. The handler may also delete the dialog, and an exception it
 * throws is reported through the recorded message handler.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <stdexcept>
#include <string>

#include "platform/ui/KeyPress.h"
#include "tests/support/MessageRecorder.h"

using namespace quorsec;

namespace {

// A dialog with an edit box and a default button, as our dialogs have.
struct TKeyDialog {
  // Declared first, so the dialog exists before the members below are created with it as their
  // parent.
  QDialog Dialog;
  QLineEdit *Edit = new QLineEdit("ab", &Dialog);
  QPushButton *DefaultButton = new QPushButton("OK", &Dialog);
  // Counts clicks of the default button, which are how Return reaches it.
  int DefaultClicks = 0;

  TKeyDialog() {
    DefaultButton->setDefault(true);
    // Captures this, so a TKeyDialog must stay where it was built.
    QObject::connect(DefaultButton, &QPushButton::clicked, [this] { ++DefaultClicks; });
    Dialog.show();
    Edit->setFocus();
  }
};

TEST(OnKeyPress, HandlerSeesTheKeyAndDecidesWhetherItGoesOn) {
  struct {
    Qt::Key Key;
    QString Text;
    bool Consume;
    std::string Seen;
    QString EditText;
    int Cursor;
    int DefaultClicks;
    bool DialogOpen;
  } Cases[] = {
      {Qt::Key_X, "x", false, "x", "abx", 3, 0, true},
      {Qt::Key_X, "x", true, "x", "ab", 2, 0, true},
      {Qt::Key_Udiaeresis, "\u00FC", false, "\xFC", "ab\u00FC", 3, 0, true},
      {Qt::Key_Backspace, "\b", false, "\b", "a", 1, 0, true},
      {Qt::Key_Return, "\r", false, "\r", "ab", 2, 1, true},
      {Qt::Key_Return, "\r", true, "\r", "ab", 2, 0, true},
      {Qt::Key_Enter, "\r", true, "\r", "ab", 2, 0, true},
      {Qt::Key_Escape, "\x1b", false, "\x1b", "ab", 2, 0, false},
      {Qt::Key_Escape, "\x1b", true, "\x1b", "ab", 2, 0, true},
      // No single-byte character: the handler is not asked, the edit acts.
      {Qt::Key_Left, "", true, "", "ab", 1, 0, true},
      {Qt::Key_unknown, "\u20AC", true, "", "ab\u20AC", 3, 0, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(testing::PrintToString(Case.Text.toStdString()));
    // A new dialog per case, so text, cursor and click counts never carry over between cases.
    TKeyDialog Form;
    std::string Seen;
    OnKeyPress(Form.Edit, [&](char &Key) {
      Seen += Key;
      // Zeroing the char consumes the key: for example, Return with Consume set leaves
      // DefaultClicks at 0.
      if (Case.Consume) Key = 0;
    });

    // Sends the text with the key, so the handler's char comes from Text: ü arrives as the single
    // byte 0xFC, while € has no single byte and is not offered.
    QTest::sendKeyEvent(QTest::Click, Form.Edit, Case.Key, Case.Text, Qt::NoModifier);

    EXPECT_EQ(Seen, Case.Seen);
    EXPECT_EQ(Form.Edit->text(), Case.EditText);
    EXPECT_EQ(Form.Edit->cursorPosition(), Case.Cursor);
    EXPECT_EQ(Form.DefaultClicks, Case.DefaultClicks);
    // An unconsumed Escape closes the dialog, and a consumed one leaves it open.
    EXPECT_EQ(Form.Dialog.isVisible(), Case.DialogOpen);
  }
}

TEST(OnKeyPress, HandlerMayDestroyTheDialog) {
  auto *Form = new TKeyDialog;
  const QPointer<QDialog> Dialog(&Form->Dialog);
  bool HandlerFinished = false;
  OnKeyPress(Form->Edit, [&](char &Key) {
    if (Key != '\r') return;
    delete Form;
    HandlerFinished = true;  // reads this handler's captures after the delete
  });

  QTest::keyClick(Form->Edit, Qt::Key_Return);

  // The QPointer clears once the dialog it tracked is deleted.
  EXPECT_TRUE(Dialog.isNull());
  EXPECT_TRUE(HandlerFinished);
}

TEST(OnKeyPress, AnExceptionFromTheHandlerIsShown) {
  TMessageRecorder Recorder;
  TKeyDialog Form;
  OnKeyPress(Form.Edit, [](char &) { throw std::runtime_error("bad key"); });

  QTest::keyClick(Form.Edit, Qt::Key_X);

  // The exception's text is shown as an information message.
  EXPECT_EQ(Recorder.Messages(),
            (std::vector<TMessageRecorder::TMessage>{{TMessageKind::Information, "bad key"}}));
}

}  // namespace
