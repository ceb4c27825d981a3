#pragma once
// An editable combo box of our dialogs: its drop-down list filled with our 8-bit texts, and the
// two events the dialogs handle. An entry shows its text as well as Qt can and carries the text's
// bytes beside it, as a list box row does.

#include <functional>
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

// Runs Handler, behind the handler boundary, whenever the user changes the box's text: by
// typing (every keystroke; the box must be editable by then) or by choosing an entry of its
// drop-down list. Text set by the program runs nothing; a handler that sets it and wants the
// reload calls itself. The box completes nothing by itself, so the text a handler reads is what
// the user typed.
void OnChange(QComboBox *Box, std::function<void()> Handler);

// Runs Handler, behind the handler boundary, when the input focus moves from the box to another
// control of its window (by mouse, Tab or program). Opening the box's own list, or another
// window coming to the front, is no exit.
void OnExit(QComboBox *Box, std::function<void()> Handler);

}  // namespace quorsec
