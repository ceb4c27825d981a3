/*
 * Connects button clicks and menu triggers to handlers that run through RunHandler.
 */
#include "platform/ui/Click.h"

#include <QAbstractButton>
#include <QAction>

#include "platform/ui/HandlerBoundary.h"

namespace quorsec {

void OnClick(QAbstractButton *Button, std::function<void()> Handler) {
  // With Button as context, the connection ends when the button is destroyed; the lambda owns the
  // handler.
  QObject::connect(Button, &QAbstractButton::clicked, Button,
                   [Handler = std::move(Handler)] { RunHandler(Handler); });
}

void OnClick(QAction *Action, std::function<void()> Handler) {
  QObject::connect(Action, &QAction::triggered, Action,
                   [Handler = std::move(Handler)] { RunHandler(Handler); });
}

}  // namespace quorsec
