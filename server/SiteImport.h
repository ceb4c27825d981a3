#pragma once
// Moving a site from its data file to a server.

#include <cstddef>

#include "EIniFile/TEIniFile.h"
#include "server/ServerStore.h"

namespace quorsec {

struct TImportCounts {
  std::size_t Users = 0, Groups = 0, Actions = 0;
  std::size_t Memberships = 0;  // a user's groups and grants, a group's grants
  // Entries the server cannot hold: gaps and repeats in a list, member lists naming what no
  // master list holds (left behind by deletes), users whose password entry is missing.
  std::size_t LeftOut = 0;
};

// Writes everything the data file in Store holds into Server, in list order, in one transaction:
// users with their passwords (the server hashes them), administrator markers, logon counts and
// last logons, groups, actions, memberships and grants. Throws ESecurityRefused, writing
// nothing, when the server holds users already, and EUserListLost for a data file whose user
// list is lost; any other failure also writes nothing.
TImportCounts ImportSite(const TEIniFile &Store, TServerStore &Server);

}  // namespace quorsec
