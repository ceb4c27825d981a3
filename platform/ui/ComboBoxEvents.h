#pragma once
// The two events of an editable combo box that our dialogs handle.

#include <functional>

class QComboBox;

namespace quorsec {

// Runs Handler, behind the handler boundary, whenever the user changes the box's text: by
// typing (every keystroke; the box must be editable by then) or by choosing an entry of its
// drop-down list. Text set by the
// program runs nothing; a handler that sets it and wants the reload calls itself. The box
// completes nothing by itself, so the text a handler reads is what the user typed.
void OnChange(QComboBox *Box, std::function<void()> Handler);

// Runs Handler, behind the handler boundary, when the input focus moves from the box to another
// control of its window (by mouse, Tab or program). Opening the box's own list, or another
// window coming to the front, is no exit.
void OnExit(QComboBox *Box, std::function<void()> Handler);

}  // namespace quorsec
