#pragma once
// Tells the component when its data file may have changed: written in place, or replaced by a
// save that renames a new file over it (seen in its folder). Several notices of one save come
// out as one Changed().

#include <QFileSystemWatcher>
#include <QObject>
#include <string>

namespace quorsec {

class TDataFileWatch : public QObject {
  Q_OBJECT

 public:
  explicit TDataFileWatch(QObject *Owner);

  // Watches the file at Path and its folder from now on, as far as they exist; watches
  // nothing else. Called again after every notice: the file there now may be a new one.
  void Follow(const std::string &Path);
  // Watches nothing from now on: the data is on a server.
  void FollowNothing();

 signals:
  void Changed();

 private:
  void Notice();

  QFileSystemWatcher FWatcher{this};
  bool FPending = false;
};

}  // namespace quorsec
