#pragma once

#include <QPoint>
#include <Qt>
#include <functional>

class QWidget;

namespace quorsec {

// Which button went down and where, in the control's client area. A handler keeps the press
// from the control by setting Button to Qt::NoButton (a list then neither selects nor moves its
// current item).
using TMouseDownHandler = std::function<void(Qt::MouseButton &Button, QPoint Position)>;

// Runs Handler, behind the handler boundary, at every mouse-button press on Target (on a list,
// anywhere in its items area), before Target sees the press; unless the handler keeps it,
// Target then handles the press as usual. The handler may destroy Target.
void OnMouseDown(QWidget *Target, TMouseDownHandler Handler);

}  // namespace quorsec
