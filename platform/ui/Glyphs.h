#pragma once

#include <QIcon>

namespace quorsec {

// Our 18x18 glyphs for OK and Cancel buttons; QIcon derives the disabled look.
QIcon OkGlyph();      // a green check mark
QIcon CancelGlyph();  // a red cross

}  // namespace quorsec
