// Drops reach the target's handlers, and never Qt's own item handling. Offscreen Qt cannot run a
// real drag, so the drops here are the events Qt would deliver to the target; the source a real
// drag names is what the dialogs' handler tests cover.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QtTest/QTest>
#include <memory>
#include <stdexcept>

#include "platform/ui/ListDragDrop.h"
#include "tests/support/MessageRecorder.h"

using namespace quorsec;

namespace {

struct TTwoLists {
  QWidget Form;
  QListWidget *Left = new QListWidget(&Form);
  QListWidget *Right = new QListWidget(&Form);
  int DragOvers = 0;
  std::vector<QObject *> Drops;
  bool Accept = true;

  TTwoLists() {
    Left->addItems({"Print", "Save", "Open"});
    Right->addItems({"Quit"});
    Right->move(0, 120);
    for (QListWidget *List : {Left, Right}) {
      OnListDragDrop(
          List,
          [this](QObject *Source, bool &Accepted) {
            ++DragOvers;
            EXPECT_FALSE(Accepted);      // starts refused
            EXPECT_EQ(Source, nullptr);  // no real drag: nobody is named as its source
            Accepted = Accept;
          },
          [this](QObject *Source) { Drops.push_back(Source); });
    }
    Form.show();
  }

  // What the source list itself would put into a drag of its selection.
  std::unique_ptr<QMimeData> DraggedFrom(QListWidget *Source) {
    return std::unique_ptr<QMimeData>(
        Source->model()->mimeData(Source->selectionModel()->selectedIndexes()));
  }
};

// A drag over Target as Qt delivers it to the widget under the mouse: entering, moving, and the
// drop, the latter two only when entering was accepted. Returns whether the drop was accepted and
// the action Qt would report to the drag's source.
std::pair<bool, Qt::DropAction> DragOnto(QListWidget *Target, const QMimeData *Data) {
  const QPoint At(10, 10);
  const Qt::DropActions Offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent Enter(At, Offered, Data, Qt::LeftButton, Qt::NoModifier);
  QDragMoveEvent Move(At, Offered, Data, Qt::LeftButton, Qt::NoModifier);
  QDropEvent Drop(At, Offered, Data, Qt::LeftButton, Qt::NoModifier);
  for (QDropEvent *Event : std::initializer_list<QDropEvent *>{&Enter, &Move, &Drop}) {
    Event->setDropAction(Qt::MoveAction);
    Event->ignore();
    QApplication::sendEvent(Target->viewport(), Event);
  }
  return {Drop.isAccepted(), Drop.dropAction()};
}

QStringList Items(const QListWidget *List) {
  QStringList Texts;
  for (int I = 0; I < List->count(); ++I) Texts << List->item(I)->text();
  return Texts;
}

TEST(OnListDragDrop, ListsStartDragsAndSelectSeveralEntries) {
  TTwoLists Lists;
  for (const QListWidget *List : {Lists.Left, Lists.Right}) {
    EXPECT_TRUE(List->dragEnabled());
    EXPECT_TRUE(List->acceptDrops());
    EXPECT_EQ(List->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(List->defaultDropAction(), Qt::CopyAction);  // the source never removes its items
  }
}

TEST(OnListDragDrop, DragOverDecidesAndAnAcceptedDropRunsTheDropHandlerAfterTheDrag) {
  struct {
    bool Accept;
    int DragOvers;  // entering only, when that is refused
    std::size_t Drops;
  } Cases[] = {{true, 3, 1}, {false, 1, 0}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Accept);
    TTwoLists Lists;
    Lists.Left->item(0)->setSelected(true);
    Lists.Left->item(2)->setSelected(true);
    Lists.Accept = Case.Accept;
    const auto Data = Lists.DraggedFrom(Lists.Left);

    const auto [Accepted, Action] = DragOnto(Lists.Right, Data.get());

    EXPECT_EQ(Lists.DragOvers, Case.DragOvers);
    EXPECT_EQ(Accepted, Case.Accept);
    if (Accepted) {
      EXPECT_EQ(Action, Qt::CopyAction);
    }
    EXPECT_TRUE(Lists.Drops.empty());  // not while the drag is still being delivered
    QApplication::processEvents();
    EXPECT_EQ(Lists.Drops.size(), Case.Drops);
    // Qt inserted nothing and the source lost nothing, whatever the handlers said.
    EXPECT_EQ(Items(Lists.Right), QStringList{"Quit"});
    EXPECT_EQ(Items(Lists.Left), (QStringList{"Print", "Save", "Open"}));
    EXPECT_EQ(Lists.Left->selectedItems().size(), 2);
  }
}

TEST(OnListDragDrop, ADroppedListMayBeDestroyedBeforeItsHandlerRuns) {
  int Drops = 0;
  auto Target = std::make_unique<QListWidget>();
  OnListDragDrop(
      Target.get(), [](QObject *, bool &Accept) { Accept = true; }, [&](QObject *) { ++Drops; });
  QMimeData Data;
  EXPECT_TRUE(DragOnto(Target.get(), &Data).first);
  Target.reset();
  QApplication::processEvents();
  EXPECT_EQ(Drops, 0);  // the queued drop went with its list
}

TEST(OnListDragDrop, ExceptionsFromEitherHandlerAreShown) {
  struct {
    bool OverThrows;
    bool Accepted;
    const char *Shown;
  } Cases[] = {
      {true, false, "over"},  // a drag-over that failed accepted nothing: no drop runs
      {false, true, "drop"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Shown);
    TMessageRecorder Recorder;
    QListWidget Target;
    OnListDragDrop(
        &Target,
        [&](QObject *, bool &Accept) {
          Accept = true;
          if (Case.OverThrows) throw std::runtime_error("over");
        },
        [](QObject *) { throw std::runtime_error("drop"); });
    QMimeData Data;
    EXPECT_EQ(DragOnto(&Target, &Data).first, Case.Accepted);
    QApplication::processEvents();
    EXPECT_EQ(Recorder.Messages(),
              (std::vector<TMessageRecorder::TMessage>{{TMessageKind::Information, Case.Shown}}));
  }
}

}  // namespace
