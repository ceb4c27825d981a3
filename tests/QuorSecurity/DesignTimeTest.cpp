// The component while it is designed: the editor's verb, the design state, the data file beside
// the form's file, and the menu import of a form in Qt Designer's real form editor, whose menus
// carry Designer's placeholder entries.

#include <gtest/gtest.h>

#include <QAction>
#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDesignerIntegration>
#include <QDesignerPropertyEditorInterface>
#include <QMainWindow>
#include <QMenuBar>

#include "QuorSecurity/DesignerServices.h"
#include "QuorSecurity/PalettePicture.h"
#include "QuorSecurity/QuorSecurityEditor.h"
#include "QuorSecurity/Register.h"
#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Actndef/MenuImport.h"
#include "dialogs/Lgndlg/Lgndlg.h"
#include "platform/ui/FormCreation.h"
#include "schema/SecurityRules.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SecurityFixture.h"
#include "ui_DesignedWindow.h"

using namespace quorsec;

namespace {

using TNames = std::vector<std::string>;

TEST(QuorSecurityEditor, VerbTable) {
  QWidget Form;
  TQuorSecurity *Component = CreateDesignedComponent(&Form);
  TQuorSecurityEditor Editor(Component, nullptr);
  EXPECT_EQ(Editor.GetVerbCount(), 1);
  struct {
    int Index;
    const char *Text;
  } cases[] = {{0, "&Exec Filter..."}, {1, ""}, {-1, ""}, {7, ""}};
  for (const auto &Case : cases) {
    SCOPED_TRACE(Case.Index);
    EXPECT_EQ(Editor.GetVerb(Case.Index), Case.Text);
  }
  ASSERT_EQ(Editor.taskActions().size(), 1);
  EXPECT_EQ(Editor.taskActions()[0]->text(), "&Exec Filter...");
  EXPECT_EQ(Editor.preferredEditAction(), Editor.taskActions()[0]);
}

class DesignedComponent : public SecurityFixture {
 protected:
  DesignedComponent() : Component(CreateDesignedComponent(&Form)) {
    Component->setPassword("file key");
  }
  QWidget Form;
  TQuorSecurity *Component;
  TMessageRecorder Messages;
};

TEST_F(DesignedComponent, VerbZeroAndDoubleClickOpenTheActionsDialogOtherVerbsNothing) {
  TQuorSecurityEditor Editor(Component, nullptr);
  {
    TModalScript Script([](QDialog &) { ADD_FAILURE() << "a dialog opened"; });
    Editor.ExecuteVerb(1);
    EXPECT_FALSE(Script.Ran());
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
  }
  struct {
    const char *Name;
    std::function<void()> Run;
  } cases[] = {{"verb 0", [&] { Editor.ExecuteVerb(0); }},
               {"context menu", [&] { Editor.taskActions()[0]->trigger(); }},
               {"double-click", [&] { Editor.preferredEditAction()->trigger(); }}};
  for (const auto &Case : cases) {
    SCOPED_TRACE(Case.Name);
    TModalScript Script([this](QDialog &Dialog) {
      TfrmActions &Shown = ModalAs<TfrmActions>(Dialog);
      EXPECT_EQ(Shown.Security, Component);
      Shown.BitBtn1Click();
    });
    Case.Run();
    EXPECT_TRUE(Script.Ran());
    EXPECT_TRUE(Component->UserExist("Manager"));  // a new file gets its administrator
  }
  EXPECT_TRUE(Component->UserName().empty());  // nothing asked for a logon
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(DesignedComponent, ShowsItsPictureAndRunsNoLogonWhenItsFormLoads) {
  EXPECT_TRUE(Component->IsDesigning());
  EXPECT_FALSE(Component->isHidden());
  EXPECT_EQ(Component->size(), QSize(24, 24));
  EXPECT_EQ(Component->grab().toImage().convertToFormat(QImage::Format_RGB32),
            PalettePicture().toImage().convertToFormat(QImage::Format_RGB32));
  ASSERT_TRUE(Component->AutoIdentify());

  TModalScript Script([](QDialog &) { ADD_FAILURE() << "a logon was asked for"; });
  NotifyLoaded(&Form);
  EXPECT_FALSE(Script.Ran());
  EXPECT_TRUE(Component->UserName().empty());

  // Designer makes one without a form to read its defaults; it never shows as a window.
  const std::unique_ptr<TQuorSecurity> Unplaced(CreateDesignedComponent(nullptr));
  EXPECT_TRUE(Unplaced->IsDesigning());
  EXPECT_TRUE(Unplaced->isHidden());
}

// Qt Designer's own form editor, holding one main-window form with a small menu.
class FormEditor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QDesignerComponents::initializeResources();
    Core = QDesignerComponents::createFormEditor(nullptr);
    PropertyEditor = QDesignerComponents::createPropertyEditor(Core, nullptr);
    Core->setPropertyEditor(PropertyEditor);
    new QDesignerIntegration(Core, Core);
    QDesignerComponents::createTaskMenu(Core, Core);
    Register(Core);
  }
  static void TearDownTestSuite() {
    delete PropertyEditor;
    delete Core;
    Core = nullptr;
  }

  FormEditor() {
    DesignerServices().SetCore(Core);
    SetToolServices(&DesignerServices());
    Window = Core->formWindowManager()->createFormWindow(nullptr);
    Window->setContents(R"(<ui version="4.0">
 <class>MainWindow</class>
 <widget class="QMainWindow" name="MainWindow">
  <widget class="QWidget" name="centralwidget"/>
  <widget class="QMenuBar" name="menubar">
   <widget class="QMenu" name="menuFile">
    <property name="title"><string>&amp;File</string></property>
    <widget class="QMenu" name="menuRecent">
     <property name="title"><string>Recent</string></property>
     <addaction name="actionDoc1"/>
    </widget>
    <addaction name="actionOpen"/>
    <addaction name="separator"/>
    <addaction name="menuRecent"/>
    <addaction name="actionExit"/>
   </widget>
   <addaction name="menuFile"/>
   <addaction name="actionHelp"/>
  </widget>
  <action name="actionOpen"><property name="text"><string>&amp;Open</string></property></action>
  <action name="actionDoc1"><property name="text"><string>Doc1</string></property></action>
  <action name="actionExit"><property name="text"><string>E&amp;xit</string></property></action>
  <action name="actionHelp"><property name="text"><string>Help</string></property></action>
 </widget>
</ui>
)");
    Core->formWindowManager()->setActiveFormWindow(Window);
  }
  ~FormEditor() override {
    SetToolServices(nullptr);
    delete Window;
  }

  QMainWindow *Designed() const { return qobject_cast<QMainWindow *>(Window->mainContainer()); }

  static QDesignerFormEditorInterface *Core;
  static QDesignerPropertyEditorInterface *PropertyEditor;
  QDesignerFormWindowInterface *Window;
};
QDesignerFormEditorInterface *FormEditor::Core = nullptr;
QDesignerPropertyEditorInterface *FormEditor::PropertyEditor = nullptr;

TEST_F(FormEditor, ImportSkipsDesignersPlaceholderEntries) {
  ASSERT_NE(Designed(), nullptr);
  const QMenuBar *Bar = MainMenuOf(Designed());
  ASSERT_NE(Bar, nullptr);
  // Designer's own entries are there while the form is edited ...
  int Placeholders = 0;
  for (const QAction *Item : Bar->actions())
    Placeholders += DesignerServices().IsDesignPlaceholder(Item);
  EXPECT_GT(Placeholders, 0);
  // ... but only the commands that the .ui holds become actions.
  EXPECT_EQ(MenuImportNames(*Bar),
            (TNames{"&File_&Open", "&File_Recent_Doc1", "&File_E&xit", "Help"}));
}

TEST_F(FormEditor, TheDataFileLiesBesideTheFileOfItsOwnForm) {
  TTempDir Dir;
  auto *Component = CreateDesignedComponent(Designed()->centralWidget());
  Component->setDatFile("Some/Where/App.Dat");  // only the file-name part counts
  // Another form, saved elsewhere, is the active one: it does not decide.
  QDesignerFormWindowInterface *Other = Core->formWindowManager()->createFormWindow(nullptr);
  Other->setFileName(QString::fromStdString(Dir.File("other/Other.ui")));
  Core->formWindowManager()->setActiveFormWindow(Other);
  struct {
    const char *Name;
    std::string FormFile;
    std::string Expected;
  } cases[] = {{"saved form", Dir.File("MainWindow.ui"), Dir.File("App.Dat")},
               {"form not saved yet", "", "App.Dat"}};
  for (const auto &Case : cases) {
    SCOPED_TRACE(Case.Name);
    Window->setFileName(QString::fromStdString(Case.FormFile));
    EXPECT_EQ(Component->GetIniName(), Case.Expected);
  }
  // A component on no form: the active form's file.
  QWidget Loose;
  TQuorSecurity *Unplaced = CreateDesignedComponent(&Loose);
  EXPECT_EQ(Unplaced->GetIniName(), Dir.File("other/Sec.Dat"));
  delete Other;
}

// The form Designer saved, built by uic into a host window: at run time its component asks for a
// logon as soon as the window has loaded.
class DesignedWindow : public QMainWindow, public ::Ui::MainWindow {
 public:
  DesignedWindow() { setupUi(this); }
};

TEST_F(DesignedComponent, ASavedFormBuildsIntoAHostThatLogsOnAtStart) {
  TEIniFile Store(DataFile(), "");  // the saved form keeps the default, empty file key
  AddUser(Store, "Anna", "pw", false);
  Store.Release();
  TModalScript Script([](QDialog &Dialog) {
    TfrmLogon &Logon = ModalAs<TfrmLogon>(Dialog);
    Logon.eUserName->setText("Anna");
    Logon.ePassword->setText("pw");
    Logon.btnOkClick();
  });
  const std::unique_ptr<DesignedWindow> Window(CreateForm<DesignedWindow>());
  EXPECT_TRUE(Script.Ran());
  EXPECT_FALSE(Window->Security->IsDesigning());
  EXPECT_TRUE(Window->Security->isHidden());
  EXPECT_EQ(Window->Security->UserName(), "Anna");
}

}  // namespace
