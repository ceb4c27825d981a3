/*
 * Checks that form creation tells each TComponent it is loaded, and how a TComponent shows itself.
 * TLoggingComponent appends its name, and the form's constructed flag read through a reference, to
 * a shared TLoadedLog on each Loaded call. TTestForm builds three components in an order that
 * neither its child list nor a depth-first walk gives back. The tests then compare the log with
 * the creation order, and check that the flag was already true.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FormCreation.h"
#include "platform/ui/TComponent.h"

using namespace quorsec;

namespace {

struct TLoadedLog {
  std::vector<std::string> Names;
  std::vector<bool> FormConstructed;
};

class TLoggingComponent : public TComponent {
 public:
  // Log and FormConstructed are held by reference and must outlive the component.
  TLoggingComponent(QWidget *Owner, const char *Name, TLoadedLog &Log, const bool &FormConstructed)
      : TComponent(Owner), FLog(Log), FFormConstructed(FormConstructed) {
    setObjectName(Name);
  }

  void Loaded() override {
    FLog.Names.push_back(objectName().toStdString());
    // Records the flag's value at call time, so false means Loaded ran before the form's
    // constructor had finished.
    FLog.FormConstructed.push_back(FFormConstructed);
  }

 private:
  TLoadedLog &FLog;
  // Refers to the owning form's FConstructed member.
  const bool &FFormConstructed;
};

// Components on the form and inside a container, created in an order that
// neither the child lists nor a depth-first walk reproduce.
class TTestForm : public QWidget {
 public:
  explicit TTestForm(TLoadedLog &Log) {
    auto *Panel = new QWidget(this);
    auto *First = new TLoggingComponent(this, "First", Log, FConstructed);
    new TLoggingComponent(Panel, "Second", Log, FConstructed);
    new TLoggingComponent(this, "Third", Log, FConstructed);
    First->raise();  // moves First to the end of the form's children
    // Set last, so any Loaded call made while the constructor is still running would log false.
    FConstructed = true;
  }

 private:
  // The default initializer runs before the constructor body, so components created there see
  // false.
  bool FConstructed = false;
};

TEST(CreateForm, EachComponentIsLoadedOnceInCreationOrderAfterConstruction) {
  TLoadedLog Log;
  // CreateForm forwards Log to TTestForm's constructor; the unique_ptr deletes the form at the end
  // of the test.
  const std::unique_ptr<TTestForm> Form(CreateForm<TTestForm>(Log));

  EXPECT_EQ(Log.Names, (std::vector<std::string>{"First", "Second", "Third"}));
  // All three true means no component was told before its form was fully built.
  EXPECT_EQ(Log.FormConstructed, (std::vector<bool>{true, true, true}));
}

TEST(NotifyLoaded, ReachesComponentsOfAHostBuiltWindow) {
  TLoadedLog Log;
  TTestForm Form(Log);
  // Building the form directly tells no component anything until NotifyLoaded is called.
  ASSERT_TRUE(Log.Names.empty());

  NotifyLoaded(&Form);

  EXPECT_EQ(Log.Names, (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST(TComponent, StaysHiddenWhenItsWindowIsShown) {
  QWidget Window;
  // Owned and deleted by Window.
  auto *Component = new TComponent(&Window);

  Window.show();

  EXPECT_TRUE(Window.isVisible());
  EXPECT_FALSE(Component->isVisible());
}

TEST(TComponent, ShowsItsPalettePictureWhileDesigning) {
  QWidget Window;
  auto *Component = new TComponent(&Window);
  QPixmap Picture(24, 24);
  Picture.fill(Qt::red);
  Component->SetPalettePicture(Picture);

  Component->SetDesigning(true);
  Window.show();

  EXPECT_TRUE(Component->IsDesigning());
  EXPECT_TRUE(Component->isVisible());
  // At design time the component takes the size of its 24x24 picture.
  EXPECT_EQ(Component->size(), QSize(24, 24));
  const QImage Painted = Component->grab().toImage();
  // The centre pixel shows that the picture itself was painted.
  EXPECT_EQ(Painted.pixelColor(12, 12), QColor(Qt::red));
}

}  // namespace
