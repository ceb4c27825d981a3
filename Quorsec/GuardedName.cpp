#include "Quorsec/GuardedName.h"

#include <QAction>
#include <QVariant>

#include "Quorsec/MenuCaption.h"
#include "platform/ui/Text8.h"

namespace quorsec {

std::optional<std::string> OwnActionName(const QAction *Action) {
  const QVariant Name = Action->property(ActionNameProperty);
  if (!Name.isValid()) return std::nullopt;
  return FromQString(Name.toString());
}

std::string GuardedActionName(const QAction *Action) {
  std::optional<std::string> Name = OwnActionName(Action);
  return Name ? *std::move(Name) : GetCompMenuCaption(Action);
}

bool IsAlwaysAllowed(const QAction *Action) {
  return Action->property(AlwaysAllowedProperty).toBool();
}

}  // namespace quorsec
