#pragma once
// A list box of our 8-bit texts: filling one and reading its rows and selection. A row shows its
// text as well as Qt can (bytes that are not UTF-8 as replacement characters) and carries the
// text's bytes beside it, so what is read back is exactly what was stored.

#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace quorsec {

// Replaces the rows of List with Items, in order, each row ItemHeight pixels high. The first row
// becomes the current one, with no row selected.
void SetListBoxItems(QListWidget *List, const std::vector<std::string> &Items, int ItemHeight);

// The text Row was filled with by SetListBoxItems(), byte for byte.
std::string ListBoxRowText(const QListWidgetItem *Row);

// The texts of the selected rows, top to bottom; empty when nothing is selected.
std::vector<std::string> SelectedListBoxItems(const QListWidget *List);

// The texts of all rows, top to bottom.
std::vector<std::string> ListBoxItems(const QListWidget *List);

// The selected rows of List as positions in a numbered list, 1 for the top row: a list box that
// shows a stored list row for row names its entries by where they stand, not by their text,
// which may be listed twice.
std::vector<int> SelectedListBoxPositions(const QListWidget *List);

}  // namespace quorsec
