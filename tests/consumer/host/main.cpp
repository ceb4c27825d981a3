// quorsec-host DATFILE KEY USER PASSWORD ACTION: logs USER on and prints whether USER may
// perform ACTION ("yes"/"no"); exit 0 when both answers came, 1 when the logon was refused.

#include <Quorsec/Host.h>

#include <QApplication>
#include <QMainWindow>
#include <iostream>

#include "HostNames.h"

int main(int argc, char **argv) {
  if (argc != 6) {
    std::cerr << "usage: quorsec-host DATFILE KEY USER PASSWORD ACTION\n";
    return 2;
  }
  QApplication App(argc, argv);
  QMainWindow Window;
  auto *Security = new quorsec::TQuorSecurity(&Window);
  Security->setAutoIdentify(false);
  Security->setShowUserInterface(false);
  Security->setDatFile(argv[1]);
  Security->setPassword(argv[2]);
  quorsec::NotifyLoaded(&Window);

  // The host's own names stay usable beside the library's.
  const TStrings Words{Trim("  host  ")};
  TComponent Own;
  Own.Name = Words.front();
  if (Own.Name != "host" || Now() != 1.0) return 3;

  if (!Security->LogonEx(argv[3], argv[4])) {
    std::cout << "refused\n";
    return 1;
  }
  std::cout << (Security->TestAccess(argv[5]) ? "yes" : "no") << '\n';
  return 0;
}
