#pragma once

#include <functional>

#include "server/PgConnection.h"

namespace quorsec {

// Runs Work between BEGIN and COMMIT; when Work throws, rolls back and rethrows, so nothing of it
// stays.
void InOneTransaction(TPgConnection &Connection, const std::function<void()> &Work);

}  // namespace quorsec
