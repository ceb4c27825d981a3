#pragma once
// The drop-down list of an editable combo box, filled with our 8-bit texts. An entry shows its text
// as well as Qt can and carries the text's bytes beside it, as a list box row does.

#include <string>
#include <vector>

class QComboBox;

namespace quorsec {

// Replaces the entries of Box's drop-down list with Items, in order, repeats and empty texts
// included. The text in the box stays as it was: refilling the list is not choosing an entry.
void SetComboBoxItems(QComboBox *Box, const std::vector<std::string> &Items);

// The text in the box as our 8-bit text. While it is the text of the chosen entry, that entry's
// bytes, so that a name that is not UTF-8 (shown with replacement characters) names itself;
// otherwise what was typed, as UTF-8.
std::string ComboBoxText(const QComboBox *Box);

// Selects the first entry of the drop-down list and shows its text in the box; with no entry,
// the box is emptied, so that nothing names a name the user declined.
void SelectFirstComboBoxItem(QComboBox *Box);

}  // namespace quorsec
