#pragma once
// What every setup dialog does when a write names a name that another administrator has deleted
// since the dialog showed it.

#include <functional>

namespace quorsec {

// Runs Write, which is one change of the store. When Write is refused because a name it names
// is no longer listed (ENoLongerListed), that is said once the store is free again, and Reload
// shows the data again.
void WriteUnlessStale(const std::function<void()> &Write, const std::function<void()> &Reload);

}  // namespace quorsec
