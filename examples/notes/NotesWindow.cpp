/*
 * Builds the notes demo's main window and wires its menu actions to editor commands, file handling
 * and the component's logon and setup dialogs. Files go through LoadFile and SaveFile, which both
 * end in SetCurrentFile to reset the title and the modified flag. The component's guard enables
 * commands per user, and FollowSaveRights makes the editor read-only from the enabled state of the
 * two save commands. The status bar label is refreshed whenever the logged-on user changes.
 */
#include "examples/notes/NotesWindow.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QStatusBar>

using namespace quorsec;

namespace {

// Filter for the open and save dialogs: text files first, then every file.
const QString TextFileFilter = "Text files (*.txt);;All files (*)";
constexpr int StatusMessageMilliseconds = 5000;

void ShowFileError(const char *What, const QString &FileName, const QString &Reason) {
  // Example: ("open", "a.txt", "No such file") shows "Cannot open a.txt: No such file".
  ShowMessage(FromQString(QString("Cannot %1 %2: %3").arg(What, FileName, Reason)));
}

}  // namespace

TNotesWindow::TNotesWindow(QWidget *Parent, const QString &DataSource) : QMainWindow(Parent) {
  setupUi(this);
  // An empty DataSource keeps the data source the form already sets.
  if (!DataSource.isEmpty()) Security->setDatFile(DataSource);
  // Parented to the status bar, which owns and deletes it.
  FLogonStatus = new QLabel(statusbar);
  FLogonStatus->setObjectName("LogonStatus");
  statusbar->addPermanentWidget(FLogonStatus);

  OnClick(FileNew, [this] { FileNewClick(); });
  OnClick(FileOpen, [this] { FileOpenClick(); });
  OnClick(FileSave, [this] { FileSaveClick(); });
  OnClick(FileSaveAs, [this] { FileSaveAsClick(); });
  OnClick(FileQuit, [this] { close(); });
  OnClick(EditUndo, [this] { Editor->undo(); });
  OnClick(EditRedo, [this] { Editor->redo(); });
  OnClick(EditCut, [this] { Editor->cut(); });
  OnClick(EditCopy, [this] { Editor->copy(); });
  OnClick(EditPaste, [this] { Editor->paste(); });
  OnClick(EditSelectAll, [this] { Editor->selectAll(); });
  OnClick(ViewZoomIn, [this] { Editor->zoomIn(); });
  OnClick(ViewZoomOut, [this] { Editor->zoomOut(); });
  OnClick(HelpAbout, [this] { HelpAboutClick(); });
  OnClick(AdminChangePassword, [this] { AdminChangePasswordClick(); });
  OnClick(AdminLogOnAgain, [this] { AdminLogOnAgainClick(); });
  OnClick(AdminActions, [this] { AdminActionsClick(); });
  OnClick(AdminGroups, [this] { AdminGroupsClick(); });
  OnClick(AdminUsers, [this] { AdminUsersClick(); });
  connect(ViewWordWrap, &QAction::toggled, Editor, [this](bool Wrap) {
    Editor->setLineWrapMode(Wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  });
  // Ties the document's modified flag to the title's [*] marker: typing marks the title, and
  // SetCurrentFile clears it.
  connect(Editor->document(), &QTextDocument::modificationChanged, this,
          &QWidget::setWindowModified);

  SetCurrentFile({});
  ShowLogonStatus();
  // The whole of the demo's access code: the component keeps every command of the window in
  // step with the logged-on user.
  Security->GuardActions(this);
  connect(Security, &TQuorSecurity::UserChanged, this, &TNotesWindow::ShowLogonStatus);
  // A change to either save command's enabled state, as after a new logon, runs FollowSaveRights
  // again; the direct call covers the state the guard set at start.
  connect(FileSave, &QAction::enabledChanged, this, &TNotesWindow::FollowSaveRights);
  connect(FileSaveAs, &QAction::enabledChanged, this, &TNotesWindow::FollowSaveRights);
  FollowSaveRights();
}

bool TNotesWindow::LoadFile(const QString &FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) {
    ShowFileError("open", FileName, File.errorString());
    return false;
  }
  Editor->setPlainText(QString::fromUtf8(File.readAll()));
  // Comes after the text is set, so the loaded notes start out unmodified.
  SetCurrentFile(FileName);
  return true;
}

bool TNotesWindow::SaveFile(const QString &FileName) {
  // QSaveFile replaces the old file only once the new one is complete.
  QSaveFile File(FileName);
  // Each step runs only if the one before succeeded; when commit is not reached, the QSaveFile
  // drops its temporary file and the old file stays as it was.
  if (!File.open(QIODevice::WriteOnly) || File.write(Editor->toPlainText().toUtf8()) < 0 ||
      !File.commit()) {
    ShowFileError("save", FileName, File.errorString());
    return false;
  }
  SetCurrentFile(FileName);
  return true;
}

void TNotesWindow::FileNewClick() {
  if (!MayDiscardChanges()) return;
  Editor->clear();
  SetCurrentFile({});
}

void TNotesWindow::FileOpenClick() {
  if (!MayDiscardChanges()) return;
  // Discarding is agreed before the file dialog opens, so cancelling the file dialog, which
  // returns an empty name, still keeps the current text.
  const QString FileName =
      QFileDialog::getOpenFileName(this, "Open Notes", FCurrentFile, TextFileFilter);
  if (!FileName.isEmpty()) LoadFile(FileName);
}

void TNotesWindow::FileSaveClick() {
  // Notes never saved go through Save As to get a name first.
  if (FCurrentFile.isEmpty()) {
    FileSaveAsClick();
  } else {
    SaveFile(FCurrentFile);
  }
}

void TNotesWindow::FileSaveAsClick() {
  const QString FileName =
      QFileDialog::getSaveFileName(this, "Save Notes As", FCurrentFile, TextFileFilter);
  if (!FileName.isEmpty()) SaveFile(FileName);
}

void TNotesWindow::HelpAboutClick() {
  QMessageBox::about(this, "About Quorsec Notes",
                     "Quorsec Notes shows the Quorsec access-control component at work: each "
                     "menu command is enabled only for the users allowed to perform it.\n\n"
                     "Use Administration > Log On Again... to see the editor as another user.");
}

void TNotesWindow::AdminChangePasswordClick() {
  // With nobody logged on there is no password to change, so only a timed status message is shown.
  if (Security->UserName().empty()) {
    statusbar->showMessage("Nobody is logged on.", StatusMessageMilliseconds);
    return;
  }
  const bool Changed = Security->ChangePassword();
  statusbar->showMessage(Changed ? "Password changed." : "Password not changed.",
                         StatusMessageMilliseconds);
}

void TNotesWindow::AdminLogOnAgainClick() {
  // A cancelled logon leaves nobody logged on, and the guard then disables every command.
  Security->LogOn();
}

void TNotesWindow::AdminActionsClick() {
  // The catalogue the administrator grants from; its import reads this window's menus.
  Security->ActionsSetup();
}

void TNotesWindow::AdminGroupsClick() {
  // Both setup dialogs open for administrators only; the guard applies what they changed.
  Security->GroupSetup();
}

void TNotesWindow::AdminUsersClick() {
  Security->Setup();
}

void TNotesWindow::closeEvent(QCloseEvent *Event) {
  if (MayDiscardChanges()) {
    Event->accept();
  } else {
    Event->ignore();
  }
}

bool TNotesWindow::MayDiscardChanges() {
  // Unmodified notes may always be dropped; otherwise the user's answer decides, and No keeps the
  // window open and the text as it is.
  return !Editor->document()->isModified() ||
         MessageDlgYesNo("The notes have unsaved changes. Discard them?");
}

void TNotesWindow::FollowSaveRights() {
  // Typing goes past the menus: only a user who may keep the notes may change them.
  Editor->setReadOnly(!FileSave->isEnabled() && !FileSaveAs->isEnabled());
}

void TNotesWindow::SetCurrentFile(const QString &FileName) {
  FCurrentFile = FileName;
  // Clearing a set flag emits modificationChanged, which the constructor binds to
  // setWindowModified; the explicit call below covers a flag that was already clear.
  Editor->document()->setModified(false);
  const QString Shown = FileName.isEmpty() ? "Untitled" : QFileInfo(FileName).fileName();
  // Qt replaces the [*] placeholder with its modified marker, so notes.txt shows as "notes.txt* -
  // Quorsec Notes" once edited.
  setWindowTitle(Shown + "[*] - Quorsec Notes");
  setWindowModified(false);
}

void TNotesWindow::ShowLogonStatus() {
  if (Security->UserName().empty()) {
    FLogonStatus->setText("Nobody logged on");
    return;
  }
  // Example: user admin with an access count of 5 shows "User: admin | Logons: 5 | Previous logon:
  // " followed by the converted last-access time.
  FLogonStatus->setText(QString("User: %1 | Logons: %2 | Previous logon: %3")
                            .arg(ToQString(Security->UserName()),
                                 QString::number(Security->UserAccessCount()),
                                 ToQString(DateTimeToStr(Security->UserLastAccess()))));
}
