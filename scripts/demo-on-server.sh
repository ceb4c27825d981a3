#!/usr/bin/env bash
# The notes demo on a server: run by run-demo.sh --server inside pg_virtualenv, whose PGHOST,
# PGPORT, PGUSER, PGPASSWORD and PGDATABASE name a throwaway cluster's superuser. That superuser
# sets the site up; the demo itself logs in as notes_desk, a role that holds only quorsec_client.
set -euo pipefail
cd "$(dirname "$0")/.."
admin=build/bin/quorsec-admin
owner="postgresql://${PGUSER}@${PGHOST}:${PGPORT}/${PGDATABASE}"

"$admin" server-init "$owner" >/dev/null
"$admin" import build/examples/Notes.Dat "$owner" --key notes-demo >/dev/null
# The account policy the form sets for its data file, as the server's site settings.
"$admin" server-set "$owner" MaxRefusedLogons 5 >/dev/null
"$admin" server-set "$owner" LockoutMinutes 1 >/dev/null
"$admin" server-set "$owner" MaxPasswordAgeDays 90 >/dev/null

desk_password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')  # hex: nothing to quote
psql -q -c "CREATE ROLE notes_desk LOGIN PASSWORD '$desk_password' IN ROLE quorsec_client"
# The password goes by libpq's environment, not in the URI, where any local user could read it
# in the process list.
desk="postgresql://notes_desk@${PGHOST}:${PGPORT}/${PGDATABASE}"

echo "Log on as alice/alice (editor), bob/bob (reader) or Manager with an empty password."
status=0
PGPASSWORD="$desk_password" build/bin/quorsec-notes --data "$desk" || status=$?
echo "What the server recorded (quorsec-admin audit):"
"$admin" audit "$owner" | tail -n 25
exit "$status"
