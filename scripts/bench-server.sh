#!/usr/bin/env bash
# Benchmarks the server mode on a throwaway PostgreSQL cluster (pg_virtualenv): quorsec-admin
# logon and test-access as whole processes beside a bare psql 'select 1', then the in-process
# benchmarks (logon, access test, a guard's evaluation) at 1,000 and 100,000 users.
# Usage: scripts/bench-server.sh [BUILD_DIR] [RUNS]   (default: build, already built; 30)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-30}"
# As root every throwaway cluster is 15/regress: runs on one machine take turns.
exec 9>"${TMPDIR:-/tmp}/quorsec-test-server.lock"
flock 9
pg_virtualenv bash -c '
  set -euo pipefail
  python3 bench/server-whole-process.py "$1/bin/quorsec-admin" "$2"
  export QUORSEC_BENCH_SERVER="postgresql://${PGUSER}@${PGHOST}:${PGPORT}/${PGDATABASE}"
  "$1/bin/server_bench"
' bench-server "$build" "$runs"
