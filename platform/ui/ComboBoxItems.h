#pragma once
// The drop-down list of an editable combo box, filled with our 8-bit texts.

#include <string>
#include <vector>

class QComboBox;

namespace quorsec {

// Replaces the entries of Box's drop-down list with Items, in order, repeats and empty texts
// included. The text in the box stays as it was: refilling the list is not choosing an entry.
void SetComboBoxItems(QComboBox *Box, const std::vector<std::string> &Items);

// Selects the first entry of the drop-down list and shows its text in the box; with no entry,
// the box is emptied, so that nothing names a name the user declined.
void SelectFirstComboBoxItem(QComboBox *Box);

}  // namespace quorsec
