// The notes demo: asks who is there, then opens the editor with that user's commands. Its users
// and their rights are in Notes.Dat beside this program (the build writes a sample one), or where
// --data says: another data file, or a server's postgresql:// URI.

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

#include "examples/notes/NotesWindow.h"

int main(int argc, char **argv) {
  QApplication App(argc, argv);
  QApplication::setApplicationName("Quorsec Notes");
  QCommandLineParser Arguments;
  Arguments.addHelpOption();
  const QCommandLineOption Data(
      "data", "Where the users and their rights are: a data file, or a postgresql:// URI.",
      "WHERE");
  Arguments.addOption(Data);
  Arguments.process(App);
  // Loading the form runs the logon; when it is cancelled, exec() below returns at once.
  const std::unique_ptr<TNotesWindow> Window(
      quorsec::CreateForm<TNotesWindow>(nullptr, Arguments.value(Data)));
  Window->show();
  return QApplication::exec();
}
