#include "QuorSecurity/DesignerServices.h"

#include <QAction>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>

#include "platform/ui/Text8.h"

namespace quorsec {

std::string TDesignerServices::ProjectFileName() const {
  if (FCore == nullptr || FCore->formWindowManager() == nullptr) return "";
  const QDesignerFormWindowInterface *Form = FCore->formWindowManager()->activeFormWindow();
  return Form == nullptr ? "" : FromQString(Form->fileName());
}

std::string TDesignerServices::FormFileName(const QObject *Component) const {
  // findFormWindow takes a non-const object but only walks up its parents.
  const QDesignerFormWindowInterface *Form =
      QDesignerFormWindowInterface::findFormWindow(const_cast<QObject *>(Component));
  return Form == nullptr ? ProjectFileName() : FromQString(Form->fileName());
}

bool TDesignerServices::IsDesignPlaceholder(const QAction *Item) const {
  // Designer's menu editor appends "Type Here" and "Add Separator" entries of this class to every
  // menu bar and menu it edits; they are never written to the .ui file.
  return Item->inherits("qdesigner_internal::SpecialMenuAction");
}

}  // namespace quorsec
