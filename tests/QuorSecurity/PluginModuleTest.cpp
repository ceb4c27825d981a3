// The built module as Qt Designer loads it: the plugin and its widget, the verb reached through
// Designer's extension manager, and the exported entry points. The module keeps its own copy of
// the component, so the test talks to it only through Qt's meta-object system and the widgets.

#include <gtest/gtest.h>

#include <QDesignerFormEditorInterface>
#include <QDesignerTaskMenuExtension>
#include <QDomDocument>
#include <QExtensionManager>
#include <QLibrary>
#include <QListWidget>
#include <QPluginLoader>
#include <QPushButton>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "EIniFile/TEIniFile.h"
#include "QuorSecurity/PackageInfo.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// Designer's editor core as far as a plugin's initialize() needs it: an extension manager.
class TBareCore : public QDesignerFormEditorInterface {
 public:
  TBareCore() { setExtensionManager(new QExtensionManager(this)); }
};

class PluginModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Loader = new QPluginLoader(QUORSEC_DESIGNER_PLUGIN);
    Plugin = qobject_cast<QDesignerCustomWidgetInterface *>(Loader->instance());
  }
  static void TearDownTestSuite() {
    Loader->unload();
    delete Loader;
  }
  void SetUp() override { ASSERT_NE(Plugin, nullptr) << Loader->errorString().toStdString(); }

  static QPluginLoader *Loader;
  static QDesignerCustomWidgetInterface *Plugin;
};
QPluginLoader *PluginModule::Loader = nullptr;
QDesignerCustomWidgetInterface *PluginModule::Plugin = nullptr;

TEST_F(PluginModule, OffersTheComponentInGroupQuorWithItsPicture) {
  EXPECT_EQ(Plugin->name(), "quorsec::TQuorSecurity");
  EXPECT_EQ(Plugin->group(), "Quor");
  EXPECT_EQ(Plugin->includeFile(), "Quorsec/Host.h");
  EXPECT_FALSE(Plugin->toolTip().isEmpty());
  EXPECT_FALSE(Plugin->isContainer());
  const QList<QSize> Sizes = Plugin->icon().availableSizes();
  EXPECT_EQ(Sizes, QList<QSize>{QSize(24, 24)});

  // What Designer puts on a form when the component is dropped: the properties a .ui stores.
  QDomDocument Dom;
  ASSERT_TRUE(Dom.setContent(Plugin->domXml()));
  const QDomElement Widget = Dom.documentElement().firstChildElement("widget");
  EXPECT_EQ(Widget.attribute("class"), Plugin->name());
  QStringList Properties;
  for (QDomElement P = Widget.firstChildElement("property"); !P.isNull();
       P = P.nextSiblingElement("property")) {
    Properties << P.attribute("name") + "=" + P.firstChildElement().text();
  }
  EXPECT_EQ(Properties, (QStringList{"DatFile=Sec.Dat", "Password=", "AutoIdentify=true",
                                     "ShowUserInterface=true"}));
}

TEST_F(PluginModule, CreatesADesignedComponentWhoseVerbOpensTheActionsDialog) {
  // The form is not saved: the data file goes, as any bare name, to the system data directory.
  TTempDir DataHome;
  qputenv("XDG_DATA_HOME", DataHome.Path().c_str());
  TBareCore Core;
  Plugin->initialize(&Core);
  EXPECT_TRUE(Plugin->isInitialized());

  QWidget Form;
  QWidget *Component = Plugin->createWidget(&Form);
  ASSERT_NE(Component, nullptr);
  EXPECT_TRUE(Component->inherits("quorsec::TQuorSecurity"));
  EXPECT_FALSE(Component->isHidden());  // in design state: shows its picture
  EXPECT_EQ(Component->size(), QSize(24, 24));
  ASSERT_TRUE(Component->setProperty("DatFile", "Designed.Dat"));
  ASSERT_TRUE(Component->setProperty("Password", "design key"));

  auto *Menu = qt_extension<QDesignerTaskMenuExtension *>(Core.extensionManager(), Component);
  ASSERT_NE(Menu, nullptr);
  ASSERT_EQ(Menu->taskActions().size(), 1);
  EXPECT_EQ(Menu->taskActions()[0]->text(), "&Exec Filter...");
  EXPECT_EQ(Menu->preferredEditAction(), Menu->taskActions()[0]);
  // No editor for other widgets.
  EXPECT_EQ(qt_extension<QDesignerTaskMenuExtension *>(Core.extensionManager(), &Form), nullptr);

  TModalScript Script([](QDialog &Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), "Actions");
    EXPECT_NE(Dialog.findChild<QListWidget *>("lbActions"), nullptr);
    QPushButton *Close = Dialog.findChild<QPushButton *>("BitBtn1");
    ASSERT_NE(Close, nullptr);
    Close->click();
    EXPECT_FALSE(Dialog.isVisible());
  });
  Menu->preferredEditAction()->trigger();
  EXPECT_TRUE(Script.Ran());
  qunsetenv("XDG_DATA_HOME");

  TEIniFile Store(DataHome.File("Designed.Dat"), "design key");
  EXPECT_EQ(Store.ReadString("Main", "User1", ""), "Manager");
  Store.Release();
}

TEST(PluginEntryPoints, ResolveAndDescribeADesignOnlyModule) {
  QLibrary Module(QUORSEC_DESIGNER_PLUGIN);
  ASSERT_TRUE(Module.load()) << Module.errorString().toStdString();
  EXPECT_NE(Module.resolve("Initialize"), nullptr);
  EXPECT_NE(Module.resolve("Finalize"), nullptr);
  using TGetTable = const TPackageInfoTable *(*)();
  auto GetTable = reinterpret_cast<TGetTable>(Module.resolve("GetPackageInfoTable"));
  ASSERT_NE(GetTable, nullptr);
  const TPackageInfoTable *Table = GetTable();
  ASSERT_NE(Table, nullptr);
  EXPECT_STREQ(Table->Description, "QuorSecurity");
  EXPECT_EQ(Table->Flags, QuorsecPackageModule | QuorsecDesignOnly);
  std::vector<std::string> Units;
  for (std::uint32_t I = 0; I < Table->UnitCount; ++I) {
    Units.push_back(std::string(Table->Units[I].Name) + (Table->Units[I].Implicit ? "*" : ""));
  }
  EXPECT_EQ(Units, (std::vector<std::string>{"QuorSecurity", "Actndef*", "EIniFile*", "Quorsec",
                                             "grpdef*", "Lgndlg*", "Chngpsw*", "Usrdef*"}));
  // The module's own units stay inside it: no component code is exported.
  EXPECT_EQ(Module.resolve("_ZN7quorsec13TQuorSecurity12ActionsSetupEv"), nullptr);
}

}  // namespace
