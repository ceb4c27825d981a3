/*
 * Checks the message functions and the handler they go through. A TMessageRecorder stands in for
 * the handler while it lives. It records each message's kind and exact bytes and gives
 * MessageDlgYesNo the answer set beforehand, and on destruction it puts back the handler it
 * replaced. Without a recorder, the default handler shows a real QMessageBox, which the tests
 * inspect and answer from inside its own loop. RunHandler turns any exception that escapes its
 * function into an information message.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/HandlerBoundary.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Text8.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"

using namespace quorsec;

namespace {

using TMessage = TMessageRecorder::TMessage;

// Mixes multibyte UTF-8 with a trailing 0xFE byte, so any change at the end of the text or in its
// middle shows in the comparisons.
const std::string TextEndingInMark = "Zugriff verweigert \xC3\xBC\xFE";

TEST(Messages, ReachTheHandlerByteForByteWithTheAnswerGiven) {
  TMessageRecorder Recorder;

  ShowMessage(TextEndingInMark);
  // Sets the value the next MessageDlgYesNo returns.
  Recorder.SetAnswer(false);
  const bool Declined = MessageDlgYesNo("Delete?\xFE");
  Recorder.SetAnswer(true);
  const bool Accepted = MessageDlgYesNo("Delete?");

  EXPECT_FALSE(Declined);
  EXPECT_TRUE(Accepted);
  // ShowMessage records as Information and MessageDlgYesNo records as Confirmation, both with the
  // bytes unchanged.
  EXPECT_EQ(Recorder.Messages(), (std::vector<TMessage>{
                                     {TMessageKind::Information, TextEndingInMark},
                                     {TMessageKind::Confirmation, "Delete?\xFE"},
                                     {TMessageKind::Confirmation, "Delete?"},
                                 }));
}

TEST(Messages, ARecorderPutsBackTheHandlerItReplaced) {
  TMessageRecorder Outer;
  {
    TMessageRecorder Inner;
    ShowMessage("inner");
    // While Inner lives it takes every message, so Outer never sees "inner".
    EXPECT_EQ(Inner.Messages().size(), 1u);
  }
  ShowMessage("outer");

  EXPECT_EQ(Outer.Messages(), (std::vector<TMessage>{{TMessageKind::Information, "outer"}}));
}

// The default handler really shows a QMessageBox: answer it from inside its
// own loop and check what it showed.
TEST(Messages, DefaultConfirmationIsAYesNoBoxAndNoDeclines) {
  struct {
    QMessageBox::StandardButton Click;
    bool Expected;
  } Cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};

  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Click);
    QString Shown;
    bool HasYesAndNo = false;
    QObject Context;  // drops the timer should no box ever run a loop
    // A zero timer fires only once the box's modal loop processes events, so the box is then the
    // active modal widget.
    QTimer::singleShot(0, &Context, [&] {
      auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(Box, nullptr);
      Shown = Box->text();
      HasYesAndNo = Box->button(QMessageBox::Yes) && Box->button(QMessageBox::No);
      // Without Yes and No it closes the box so the test cannot hang, and HasYesAndNo then fails
      // the test.
      if (HasYesAndNo)
        Box->button(Case.Click)->click();
      else
        Box->close();
    });

    EXPECT_EQ(MessageDlgYesNo(TextEndingInMark), Case.Expected);
    // The box shows the text after conversion by ToQString.
    EXPECT_EQ(Shown, ToQString(TextEndingInMark));
    EXPECT_TRUE(HasYesAndNo);
  }
}

TEST(Messages, DefaultMessageIsAPlainBoxWithOkOnly) {
  // Starts as Critical so that, if the script never ran, the value cannot pass as NoIcon.
  QMessageBox::Icon Icon = QMessageBox::Critical;
  QString Shown;
  QList<QMessageBox::StandardButton> Buttons;
  TModalScript Look([&](QDialog &Dialog) {
    // A reference dynamic_cast throws std::bad_cast if the dialog is not a QMessageBox.
    const auto &Box = dynamic_cast<const QMessageBox &>(Dialog);
    Icon = Box.icon();
    Shown = Box.text();
    for (QAbstractButton *Button : Box.buttons()) Buttons << Box.standardButton(Button);
  });

  ShowMessage(TextEndingInMark);

  EXPECT_TRUE(Look.Ran());
  EXPECT_EQ(Icon, QMessageBox::NoIcon);
  EXPECT_EQ(Shown, ToQString(TextEndingInMark));
  EXPECT_EQ(Buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

TEST(RunHandler, ShowsWhatAnEscapingExceptionSaysAndStopsIt) {
  TMessageRecorder Recorder;

  RunHandler([] { throw std::runtime_error("Cannot open file \xFE"); });
  // A thrown value that is not an exception still produces a non-empty information message.
  RunHandler([] { throw 42; });
  // A normal return shows nothing, so the three calls yield exactly two messages.
  RunHandler([] {});

  ASSERT_EQ(Recorder.Messages().size(), 2u);
  EXPECT_EQ(Recorder.Messages()[0], (TMessage{TMessageKind::Information, "Cannot open file \xFE"}));
  EXPECT_EQ(Recorder.Messages()[1].Kind, TMessageKind::Information);
  EXPECT_FALSE(Recorder.Messages()[1].Text.empty());
}

}  // namespace
