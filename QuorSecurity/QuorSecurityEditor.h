#pragma once
// The component's editor in Qt Designer: one verb, "&Exec Filter...", on the component's context
// menu and on double-click, which opens the actions dialog for the component being designed.

#include <QDesignerTaskMenuExtension>
#include <QExtensionFactory>
#include <QObject>
#include <string>

class QAction;

namespace quorsec {

class TQuorSecurity;

class TQuorSecurityEditor : public QObject, public QDesignerTaskMenuExtension {
  Q_OBJECT
  Q_INTERFACES(QDesignerTaskMenuExtension)

 public:
  TQuorSecurityEditor(TQuorSecurity *Component, QObject *Parent);

  int GetVerbCount() const;
  // Index 0 is the verb; any other index has no text.
  std::string GetVerb(int Index) const;
  // Index 0 opens the actions dialog; any other index does nothing.
  void ExecuteVerb(int Index);

  // Designer's double-click runs the preferred edit action.
  QAction *preferredEditAction() const override;
  QList<QAction *> taskActions() const override;

 private:
  TQuorSecurity *FComponent;
  QAction *FExecFilter;  // owned as a child
};

// Gives Designer a TQuorSecurityEditor for every TQuorSecurity it asks about.
class TQuorSecurityEditorFactory : public QExtensionFactory {
  Q_OBJECT

 public:
  explicit TQuorSecurityEditorFactory(QExtensionManager *Parent);

 protected:
  QObject *createExtension(QObject *Object, const QString &Iid, QObject *Parent) const override;
};

}  // namespace quorsec
