#pragma once
// A site-sized data file for measurements: Users users, 100 groups of 30 actions, 1,000 actions;
// every user has a password, a last logon, a logon count, 5 own actions and 3 groups. At 1,000
// users that is 19,203 records (9.9 MB). Written entry by entry in the order the dialogs would
// leave them: the master lists in "Main", then the users' sections, then the groups'.

#include <string>

namespace quorsec {

struct TSiteData {
  int Users = 1000;
  static constexpr int Groups = 100;
  static constexpr int Actions = 1000;
  static constexpr int ActionsPerGroup = 30;
  static constexpr int OwnActions = 5;
  static constexpr int GroupsPerUser = 3;
};

std::string SiteUserName(int Index);  // from 1
std::string SiteActionName(int Index);
inline const std::string SitePassword = "secret";
// No list grants it: asking for it searches every list the user reaches.
inline const std::string SiteUngrantedAction = "Tools_Not granted";

void MakeSiteDataFile(const std::string &Path, const std::string &Key, const TSiteData &Shape);

}  // namespace quorsec
