#pragma once

#include <string>

class QAction;
class QObject;

namespace quorsec {

// What the design environment tells a component about the form being
// designed. Qt Designer's plugin provides it; at run time there is none.
class TToolServices {
 public:
  virtual ~TToolServices();
  // The file of the form being designed; callers use only its directory.
  virtual std::string ProjectFileName() const = 0;
  // The file of the form that holds Component, where the environment can tell one form from
  // another; otherwise ProjectFileName().
  virtual std::string FormFileName(const QObject *Component) const;
  // Whether Item is an entry the design environment shows in a menu being edited ("Type Here",
  // "Add Separator") that the saved form does not hold. None outside a designer.
  virtual bool IsDesignPlaceholder(const QAction *Item) const;
};

// Null at run time.
TToolServices *ToolServices();
// The plugin installs its services at load and removes them (null) at unload;
// the caller keeps ownership.
void SetToolServices(TToolServices *Services);

}  // namespace quorsec
