#pragma once

#include <QPixmap>

namespace quorsec {

// The component's 24x24 picture in Qt Designer's widget box and on the form being designed: a
// white key with light rays on a khaki ground.
QPixmap PalettePicture();

}  // namespace quorsec
