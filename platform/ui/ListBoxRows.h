#pragma once

#include <vector>

class QListWidget;

namespace quorsec {

// The selected rows of List as positions in a numbered list, 1 for the top row: a list box that
// shows a stored list row for row names its entries by where they stand, not by their text,
// which may be listed twice.
std::vector<int> SelectedListBoxPositions(const QListWidget *List);

}  // namespace quorsec
