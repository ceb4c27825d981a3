#pragma once
// The server keeps times as instants; the component and the data file as local day counts.

#include "platform/runtime/DateTime.h"

namespace quorsec {

TDateTime FromEpochSeconds(double Seconds);
double ToEpochSeconds(TDateTime Value);

}  // namespace quorsec
