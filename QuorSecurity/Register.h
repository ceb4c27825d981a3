#pragma once
// How the plugin puts the component into Qt Designer.

class QDesignerFormEditorInterface;
class QWidget;

namespace quorsec {

class TDesignerServices;
class TQuorSecurity;

// Registers TQuorSecurityEditor as the component's editor and gives the design services the
// editor core, so a component learns the file of the form it is designed on.
void Register(QDesignerFormEditorInterface *Core);

// A TQuorSecurity as Designer places it on a form: in design state, showing its palette picture.
TQuorSecurity *CreateDesignedComponent(QWidget *Parent);

// The services our components consult while the module is loaded.
TDesignerServices &DesignerServices();

}  // namespace quorsec
