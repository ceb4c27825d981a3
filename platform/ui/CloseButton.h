#pragma once

class QPushButton;

namespace quorsec {

// The standard Close button of a setup dialog: the caption "Close" with the style's close icon.
void MakeCloseButton(QPushButton *Button);

}  // namespace quorsec
