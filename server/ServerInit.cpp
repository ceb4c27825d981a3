/*
 * Creates or upgrades schema quorsec inside one transaction. An advisory lock makes concurrent
 * callers take turns, and the CREATE ... IF NOT EXISTS statements leave existing objects alone.
 * Each migration newer than the stored version and no later than UpToVersion runs and then records
 * its number. The caller gets the version before and after.
 */
#include "server/ServerInit.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "server/Migrations.h"
#include "server/ServerQueries.h"
#include "server/ServerTransaction.h"

namespace quorsec {

int LatestSchemaVersion() {
  // The last migration's version is taken as the newest.
  return Migrations().back().Version;
}

TSchemaVersions InitialiseServer(TPgConnection &Connection, int UpToVersion) {
  TSchemaVersions Versions{};
  InOneTransaction(Connection, [&] {
    Connection.Exec(Sql::LockInit);
    Connection.Exec(Sql::CreateSchema);
    Connection.Exec(Sql::CreatePgcrypto);
    Connection.Exec(Sql::SetFunctionPath);
    Connection.Exec(Sql::CreateVersionTable);
    // An empty version table reads as 0 through coalesce, so a fresh schema starts at 0.
    Versions.Before = std::stoi(Connection.Exec(Sql::ReadVersion).Text(0, 0));
    if (Versions.Before > LatestSchemaVersion()) {
      throw std::runtime_error(Connection.Server() + ": schema quorsec is at version " +
                               std::to_string(Versions.Before) + ", newer than this tool's " +
                               std::to_string(LatestSchemaVersion()));
    }
    for (const TMigration &Migration : Migrations()) {
      if (Migration.Version <= Versions.Before || Migration.Version > UpToVersion) continue;
      Connection.ExecScript(std::string(Migration.Sql));
      Connection.Exec(Sql::RecordVersion, {std::to_string(Migration.Version)});
    }
    // Example: Before 3, UpToVersion 5, newest 4 gives max(3, min(5, 4)) = 4. With UpToVersion 2
    // the result stays 3, since migrations are never undone.
    Versions.After = std::max(Versions.Before, std::min(UpToVersion, LatestSchemaVersion()));
  });
  return Versions;
}

}  // namespace quorsec
