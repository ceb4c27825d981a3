// The QuorSecurity module: a Qt Designer plugin that offers TQuorSecurity in the widget box group
// "Quor", with the "&Exec Filter..." verb. Hosts never load it; they link the component itself.

#include <QObject>
#include <QtPlugin>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "QuorSecurity/DesignerServices.h"
#include "QuorSecurity/PackageInfo.h"
#include "QuorSecurity/PalettePicture.h"
#include "QuorSecurity/Register.h"
#include "Quorsec/Quorsec.h"

namespace {

const TPackageUnit Units[] = {
    {"QuorSecurity", false}, {"Actndef", true}, {"EIniFile", true}, {"Quorsec", false},
    {"grpdef", true},        {"Lgndlg", true},  {"Chngpsw", true},  {"Usrdef", true},
};
const TPackageInfoTable PackageInfo = {"QuorSecurity", QuorsecPackageModule | QuorsecDesignOnly,
                                       static_cast<std::uint32_t>(std::size(Units)), Units};
int InitializeCount = 0;

}  // namespace

// The module's entry points. Initialize puts the design services in place for our components,
// Finalize takes them away again; calls nest, so only the last Finalize removes them.
extern "C" Q_DECL_EXPORT void Initialize() {
  if (InitializeCount++ == 0) quorsec::SetToolServices(&quorsec::DesignerServices());
}

extern "C" Q_DECL_EXPORT void Finalize() {
  if (InitializeCount > 0 && --InitializeCount == 0) quorsec::SetToolServices(nullptr);
}

extern "C" Q_DECL_EXPORT const TPackageInfoTable *GetPackageInfoTable() {
  return &PackageInfo;
}

namespace quorsec {

class TQuorSecurityPlugin : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  TQuorSecurityPlugin() { Initialize(); }
  ~TQuorSecurityPlugin() override { Finalize(); }

  QString name() const override { return "quorsec::TQuorSecurity"; }
  QString group() const override { return "Quor"; }
  QString toolTip() const override { return "Access control by user, group and action"; }
  QString whatsThis() const override {
    return "Logs a user on when the form loads and answers whether that user may perform an "
           "action. Right-click it for \"Exec Filter...\" to edit the data file's actions.";
  }
  QString includeFile() const override { return "Quorsec/Host.h"; }
  QIcon icon() const override { return QIcon(PalettePicture()); }
  bool isContainer() const override { return false; }
  bool isInitialized() const override { return FInitialized; }

  void initialize(QDesignerFormEditorInterface *Core) override {
    if (FInitialized) return;
    Register(Core);
    FInitialized = true;
  }

  QWidget *createWidget(QWidget *Parent) override { return CreateDesignedComponent(Parent); }

  QString domXml() const override {
    return R"(<ui language="c++">
 <widget class="quorsec::TQuorSecurity" name="Security">
  <property name="DatFile"><string notr="true">Sec.Dat</string></property>
  <property name="Password"><string notr="true"></string></property>
  <property name="AutoIdentify"><bool>true</bool></property>
  <property name="ShowUserInterface"><bool>true</bool></property>
 </widget>
</ui>
)";
  }

 private:
  bool FInitialized = false;
};

}  // namespace quorsec

#include "QuorSecurity.moc"
