#pragma once
// What every dialog checks of the data file it works on: that the file key opens it, and that a
// name a write names is still listed.

#include <functional>

#include "EIniFile/TEIniFile.h"

namespace quorsec {

class TQuorSecurity;

// The store a dialog fills its controls from, for reading unless the dialog writes while it fills
// them. Throws EDataFileRefused, naming the file, when the file key does not open it: the dialog
// then says so instead of showing an empty file.
TEIniFile OpenStoreToShow(const TQuorSecurity &Security, TStoreAccess Access = TStoreAccess::Read);

// Runs Write, which opens and releases its own store. When Write is refused because a name it
// names is no longer listed (another process deleted it), that is said once the store is released,
// and Reload shows the file again.
void WriteUnlessStale(const std::function<void()> &Write, const std::function<void()> &Reload);

}  // namespace quorsec
