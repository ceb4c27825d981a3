#include "server/ServerTransaction.h"

#include "server/ServerQueries.h"

namespace quorsec {

void InOneTransaction(TPgConnection &Connection, const std::function<void()> &Work) {
  Connection.Exec(Sql::Begin);
  try {
    Work();
  } catch (...) {
    try {
      Connection.Exec(Sql::Rollback);
    } catch (...) {
      // The first failure is the one to tell; a lost connection rolls back by itself.
    }
    throw;
  }
  Connection.Exec(Sql::Commit);
}

}  // namespace quorsec
