#!/usr/bin/env bash
# Runs the server tests against a throwaway PostgreSQL cluster: pg_virtualenv (postgresql-common)
# creates it on a free port, as root or not, and drops it when the tests end, pass or fail.
# Usage: scripts/test-server.sh [BUILD_DIR]   (default: build, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if ! command -v pg_virtualenv >/dev/null; then
  echo "test-server: pg_virtualenv not found (Debian package postgresql-common)" >&2
  exit 1
fi
# As root every run's cluster is 15/regress, so runs on one machine take turns.
exec 9>"${TMPDIR:-/tmp}/quorsec-test-server.lock"
flock 9
# As root the cluster lives in /etc/postgresql as 15/regress; a run killed midway leaves it behind,
# stopped, and the next run would refuse to start. A running one belongs to another run: kept.
if [ "$(id -u)" -eq 0 ]; then
  pg_lsclusters -h | awk '$2 == "regress" && $4 == "down" { print $1 }' | while read -r version; do
    pg_dropcluster "$version" regress
  done
fi
# Inside, libpq's PGHOST, PGPORT, PGUSER and PGPASSWORD name the new cluster's superuser.
pg_virtualenv bash -c '
  set -euo pipefail
  export QUORSEC_TEST_SERVER="postgresql://${PGUSER}@${PGHOST}:${PGPORT}/${PGDATABASE}"
  ctest --test-dir "$1" -R "^Server" --output-on-failure -j1
' test-server "$build"
