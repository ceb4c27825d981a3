#pragma once
// The notes demo's main window: a plain-text editor carrying a TQuorSecurity on its form. The
// component guards every command of the window, the editor's context menu included, so that it
// follows the rights of whoever logged on; Log On Again and Change Password are always there.

#include <QMainWindow>

#include "ui_NotesWindow.h"

class QLabel;

class TNotesWindow : public QMainWindow, public Ui::TNotesWindow {
  Q_OBJECT

 public:
  // DataSource, when given, stands in for the form's DatFile: another data file, or a server's
  // postgresql:// URI.
  explicit TNotesWindow(QWidget *Parent = nullptr, const QString &DataSource = {});

  // Read and write the notes as UTF-8 text. A failure is shown and leaves the editor as it was.
  bool LoadFile(const QString &FileName);
  bool SaveFile(const QString &FileName);

  void FileNewClick();
  void FileOpenClick();
  void FileSaveClick();
  void FileSaveAsClick();
  void HelpAboutClick();
  void AdminChangePasswordClick();
  void AdminLogOnAgainClick();
  void AdminActionsClick();
  void AdminGroupsClick();
  void AdminUsersClick();

 protected:
  void closeEvent(QCloseEvent *Event) override;

 private:
  bool MayDiscardChanges();
  void FollowSaveRights();
  void SetCurrentFile(const QString &FileName);
  void ShowLogonStatus();

  QLabel *FLogonStatus;
  QString FCurrentFile;  // empty for notes never saved
};
