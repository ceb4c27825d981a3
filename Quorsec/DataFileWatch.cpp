#include "Quorsec/DataFileWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace quorsec {

TDataFileWatch::TDataFileWatch(QObject *Owner) : QObject(Owner) {
  connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, &TDataFileWatch::Notice);
  connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &TDataFileWatch::Notice);
}

void TDataFileWatch::Follow(const std::string &Path) {
  const QFileInfo File(QFile::decodeName(Path.c_str()));
  const QString Folder = File.absolutePath();
  const QStringList Watched = FWatcher.files() + FWatcher.directories();
  for (const QString &Old : Watched) {
    if (Old != Folder) FWatcher.removePath(Old);
  }
  // A save that renamed a new file over the old one left the watch on the old file: the file
  // is watched afresh each time. The folder sees the rename itself.
  if (!Watched.contains(Folder) && File.dir().exists()) FWatcher.addPath(Folder);
  if (File.exists()) FWatcher.addPath(File.absoluteFilePath());
}

void TDataFileWatch::FollowNothing() {
  const QStringList Watched = FWatcher.files() + FWatcher.directories();
  if (!Watched.isEmpty()) FWatcher.removePaths(Watched);
}

void TDataFileWatch::Notice() {
  if (FPending) return;
  FPending = true;
  QTimer::singleShot(0, this, [this] {
    FPending = false;
    emit Changed();
  });
}

}  // namespace quorsec
