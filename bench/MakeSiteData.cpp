// make-site-data FILE KEY USERS: writes a site-sized data file (see SiteData.h) for measuring
// quorsec-admin as a whole process.

#include <cstdlib>
#include <iostream>

#include "bench/SiteData.h"

int main(int argc, char **argv) {
  if (argc != 4 || std::atoi(argv[3]) < 1) {
    std::cerr << "usage: make-site-data FILE KEY USERS\n";
    return 2;
  }
  quorsec::TSiteData Shape;
  Shape.Users = std::atoi(argv[3]);
  quorsec::MakeSiteDataFile(argv[1], argv[2], Shape);
  std::cout << "users " << quorsec::SiteUserName(1) << " .. " << quorsec::SiteUserName(Shape.Users)
            << ", password " << quorsec::SitePassword
            << ", an action nobody has: " << quorsec::SiteUngrantedAction << '\n';
  return 0;
}
