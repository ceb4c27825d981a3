#include "QuorSecurity/Register.h"

#include <QDesignerFormEditorInterface>
#include <QExtensionManager>

#include "QuorSecurity/DesignerServices.h"
#include "QuorSecurity/PalettePicture.h"
#include "QuorSecurity/QuorSecurityEditor.h"
#include "Quorsec/Quorsec.h"

namespace quorsec {

void Register(QDesignerFormEditorInterface *Core) {
  QExtensionManager *Manager = Core->extensionManager();
  Manager->registerExtensions(new TQuorSecurityEditorFactory(Manager),
                              Q_TYPEID(QDesignerTaskMenuExtension));
  DesignerServices().SetCore(Core);
}

TQuorSecurity *CreateDesignedComponent(QWidget *Parent) {
  auto *Component = new TQuorSecurity(Parent);
  Component->SetPalettePicture(PalettePicture());
  Component->SetDesigning(true);
  // Designer also creates one without a form, only to read its default properties; that one
  // must not appear as a window of its own.
  if (Parent == nullptr) Component->hide();
  return Component;
}

TDesignerServices &DesignerServices() {
  static TDesignerServices Services;
  return Services;
}

}  // namespace quorsec
