#!/usr/bin/env bash
# Writes the notes demo's sample data file with quorsec-admin.
#   make-sample-data.sh QUORSEC-ADMIN OUTPUT-FILE
# Users: Manager (administrator, empty password), alice/alice in Editors, bob/bob in Readers.
# Action names are exactly as GetCompMenuCaption builds them from the captions in
# NotesWindow.ui and Qt's context menu; the file key is that form's Password property.
set -euo pipefail

admin=$1
output=$2
key=notes-demo

# Built beside the output and moved into place, so a failed run never leaves half a file.
work="$output.new"
mkdir -p "$(dirname "$output")"
rm -f "$work"

run() {
  "$admin" "$@" --key "$key" >/dev/null
}

# Every command under access control: the menu commands in menu order, then the editor's own
# context menu, whose captions Qt gives (a context menu is a menu of its own, so its names have
# no path). Editors may perform all of them. Log On Again and Change Password are exempt in the
# form itself.
commands=(
  "&File_&New" "&File_&Open..." "&File_&Save" "&File_Save &As..." "&File_&Quit"
  "&Edit_&Undo" "&Edit_&Redo" "&Edit_Cu&t" "&Edit_&Copy" "&Edit_&Paste" "&Edit_Select &All"
  "&View_&Word Wrap" "&View_Zoom &In" "&View_Zoom &Out"
  "&Help_&About"
  "&Undo" "&Redo" "Cu&t" "&Copy" "&Paste" "Delete" "Select All"
)
reading=(
  "&File_&Open..." "&File_&Quit" "&Edit_&Copy" "&Edit_Select &All"
  "&View_&Word Wrap" "&View_Zoom &In" "&View_Zoom &Out" "&Help_&About"
  "&Copy" "Select All"
)
managing=("&File_&Open..." "&File_&Quit" "&View_&Word Wrap" "&Help_&About")

run add-user "$work" Manager --admin --password ""
run add-user "$work" alice --password alice
run add-user "$work" bob --password bob
run add-group "$work" Editors
run add-group "$work" Readers
run join "$work" alice Editors
run join "$work" bob Readers

for action in "${commands[@]}"; do
  run add-action "$work" "$action"
  run allow "$work" Editors "$action"
done
for action in "${reading[@]}"; do run allow "$work" Readers "$action"; done
for action in "${managing[@]}"; do run grant "$work" Manager "$action"; done

# The administrator's own commands: the catalogue of actions with its import from the menus,
# groups and what each allows, and the users.
for action in "&Administration_&Actions..." "&Administration_&Groups..." "&Administration_&Users..."; do
  run add-action "$work" "$action"
  run grant "$work" Manager "$action"
done

mv -f "$work" "$output"
