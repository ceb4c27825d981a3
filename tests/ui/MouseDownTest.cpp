// Mouse-button presses reach the handler before the control acts on them.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QtTest/QTest>
#include <stdexcept>

#include "platform/ui/MouseDown.h"
#include "tests/support/MessageRecorder.h"

using namespace quorsec;

namespace {

TEST(OnMouseDown, HandlerSeesTheButtonThePlaceAndTheListAsItWasAndMayKeepThePress) {
  struct {
    Qt::MouseButton Button;
    bool Keep;
    int CurrentAfter;  // the row the list's own handling of the press makes current
  } Cases[] = {
      {Qt::LeftButton, false, 2}, {Qt::LeftButton, true, 0},    {Qt::RightButton, false, 2},
      {Qt::RightButton, true, 0}, {Qt::MiddleButton, false, 2},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Button << (Case.Keep ? " kept" : ""));
    QListWidget List;
    List.addItems({"Sales", "Staff", "Print"});
    List.setCurrentRow(0);
    List.show();
    // On the third item, which the press would make current.
    const QPoint At = List.visualItemRect(List.item(2)).center();
    int Presses = 0;
    OnMouseDown(&List, [&](Qt::MouseButton &Button, QPoint Position) {
      ++Presses;
      EXPECT_EQ(Button, Case.Button);
      EXPECT_EQ(Position, At);
      EXPECT_EQ(List.currentRow(), 0);  // the press has not reached the list yet
      if (Case.Keep) Button = Qt::NoButton;
    });
    QTest::mousePress(List.viewport(), Case.Button, {}, At);
    QTest::mouseRelease(List.viewport(), Case.Button, {}, At);
    EXPECT_EQ(Presses, 1);
    EXPECT_EQ(List.currentRow(), Case.CurrentAfter);
  }
}

TEST(OnMouseDown, HandlerMayDestroyTheControlAndErrorsAreShown) {
  TMessageRecorder Recorder;
  auto *List = new QListWidget;
  const QPointer<QListWidget> Alive(List);
  OnMouseDown(List, [&](Qt::MouseButton &, QPoint) {
    delete List;
    throw std::runtime_error("gone");
  });
  QTest::mousePress(List->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_TRUE(Alive.isNull());
  EXPECT_EQ(Recorder.Messages(),
            (std::vector<TMessageRecorder::TMessage>{{TMessageKind::Information, "gone"}}));
}

}  // namespace
