#pragma once
// What Qt Designer tells our components while they are designed: the file of the form they sit
// on, and which menu entries are only Designer's editing aids.

#include "platform/ui/ToolServices.h"

class QDesignerFormEditorInterface;

namespace quorsec {

class TDesignerServices : public TToolServices {
 public:
  // Core may be null until Designer hands it to the plugin.
  void SetCore(QDesignerFormEditorInterface *Core) { FCore = Core; }

  // The file of the active form window. Empty for a form never saved.
  std::string ProjectFileName() const override;
  // The file of the form window that holds Component; the active one's for a component on none.
  std::string FormFileName(const QObject *Component) const override;
  bool IsDesignPlaceholder(const QAction *Item) const override;

 private:
  QDesignerFormEditorInterface *FCore = nullptr;
};

}  // namespace quorsec
