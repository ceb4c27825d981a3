#pragma once

#include <QPoint>
#include <Qt>
#include <functional>

class QWidget;

namespace quorsec {

// Which button went down and where, in the control's client area.
using TMouseDownHandler = std::function<void(Qt::MouseButton Button, QPoint Position)>;

// Runs Handler, behind the handler boundary, at every mouse-button press on Target (on a list,
// anywhere in its items area), before Target sees the press; Target then handles it as usual.
// The handler may destroy Target.
void OnMouseDown(QWidget *Target, TMouseDownHandler Handler);

}  // namespace quorsec
