/*
 * Gives Qt Designer a task-menu extension for TQuorSecurity. The factory builds one
 * TQuorSecurityEditor per component when Designer asks for that interface. The editor offers a
 * single action as both its only task action and its double-click action, and a click runs verb 0,
 * which calls the component's ActionsSetup.
 */
#include "QuorSecurity/QuorSecurityEditor.h"

#include <QAction>

#include "Quorsec/Quorsec.h"
#include "platform/ui/Click.h"

namespace quorsec {

namespace {
const char *const ExecFilterVerb = "&Exec Filter...";
}  // namespace

TQuorSecurityEditor::TQuorSecurityEditor(TQuorSecurity *Component, QObject *Parent)
    : QObject(Parent), FComponent(Component), FExecFilter(new QAction(ExecFilterVerb, this)) {
  // Clicks go through ExecuteVerb, so the menu entry, double-click and verb index 0 share one
  // path.
  OnClick(FExecFilter, [this] { ExecuteVerb(0); });
}

int TQuorSecurityEditor::GetVerbCount() const {
  return 1;
}

std::string TQuorSecurityEditor::GetVerb(int Index) const {
  return Index == 0 ? ExecFilterVerb : "";
}

void TQuorSecurityEditor::ExecuteVerb(int Index) {
  if (Index == 0) FComponent->ActionsSetup();
}

QAction *TQuorSecurityEditor::preferredEditAction() const {
  return FExecFilter;
}

QList<QAction *> TQuorSecurityEditor::taskActions() const {
  return {FExecFilter};
}

TQuorSecurityEditorFactory::TQuorSecurityEditorFactory(QExtensionManager *Parent)
    : QExtensionFactory(Parent) {}

QObject *TQuorSecurityEditorFactory::createExtension(QObject *Object, const QString &Iid,
                                                     QObject *Parent) const {
  // Returns null for any other interface, or for any object that is not a TQuorSecurity.
  if (Iid != Q_TYPEID(QDesignerTaskMenuExtension)) return nullptr;
  auto *Component = qobject_cast<TQuorSecurity *>(Object);
  return Component == nullptr ? nullptr : new TQuorSecurityEditor(Component, Parent);
}

}  // namespace quorsec
