// quorsec-host DATFILE KEY USER PASSWORD ACTION: logs USER on and prints whether USER may
// perform ACTION ("yes"/"no"); exit 0 when both answers came, 1 when the logon was refused, 4
// when a guarded menu command named ACTION disagrees with the access test.

#include <Quorsec/Host.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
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
  QAction *Command = Window.menuBar()->addAction("Command");
  Command->setProperty("quorsecAction", quorsec::ToQString(argv[5]));
  Security->GuardActions(&Window);
  const bool Allowed = Security->TestAccess(argv[5]);
  // The store behind the component answers through the installed headers alone.
  if (!Security->SecurityStore()->Listed(quorsec::TNameKind::User, argv[3])) return 5;
  std::cout << (Allowed ? "yes" : "no") << '\n';
  return Command->isEnabled() == Allowed ? 0 : 4;
}
