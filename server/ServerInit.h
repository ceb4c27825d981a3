#pragma once
// Creating and upgrading schema quorsec on a server.

#include "server/PgConnection.h"

namespace quorsec {

struct TSchemaVersions {
  int Before;  // 0: there was no schema
  int After;
};

int LatestSchemaVersion();

// Brings schema quorsec, the pgcrypto extension and the role quorsec_client to the newest
// version in one transaction; a schema already there is left exactly as it is. Two callers at
// once take turns. Creates no user. Throws std::runtime_error for a schema newer than this
// library knows. UpToVersion stops short of the newest, as a server set up by an older tool is.
TSchemaVersions InitialiseServer(TPgConnection &Connection,
                                 int UpToVersion = LatestSchemaVersion());

}  // namespace quorsec
