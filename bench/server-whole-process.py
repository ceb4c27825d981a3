#!/usr/bin/env python3
"""Whole-process times of quorsec-admin on a server against the floor, run side by side.

usage: server-whole-process.py ADMIN [RUNS] [USERS...]

Run it where libpq's environment (PGHOST, PGPORT, PGUSER, PGPASSWORD) names a server whose role
may create databases: scripts/bench-server.sh runs it inside a throwaway cluster. For each size
(default 1000 100000 users) it creates a database, runs quorsec-admin server-init, fills it with
bench/server-site-data.sql, then runs, RUNS times each and interleaved:
  floor  psql URI -c 'select 1'                 (one process, one connection, one round trip)
  logon  quorsec-admin logon URI USER           (password checked, count and audit written)
  test   quorsec-admin test-access URI USER UNGRANTED   (a "no")
and prints the median milliseconds and the ratios logon/floor and test/floor.
"""
import importlib.util
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("whole_process", os.path.join(HERE, "whole-process.py"))
_whole = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_whole)

USER = "user0500"
UNGRANTED = "Tools_Not granted"


def psql(*args):
    quiet = dict(os.environ, PGOPTIONS="-c client_min_messages=warning")
    subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", *args], check=True,
                   stdout=subprocess.DEVNULL, env=quiet)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    admin = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    sizes = [int(u) for u in sys.argv[3:]] or [1000, 100000]
    host = os.environ.get("PGHOST", "localhost")
    port = os.environ.get("PGPORT", "5432")
    user = os.environ.get("PGUSER", "postgres")
    print(f"{'users':>7} {'floor ms':>9} {'logon ms':>9} {'ratio':>6} {'test ms':>8} {'ratio':>6}")
    for users in sizes:
        database = f"quorsec_bench_{users}"
        uri = f"postgresql://{user}@{host}:{port}/{database}"
        psql("-c", f"DROP DATABASE IF EXISTS {database}")
        psql("-c", f"CREATE DATABASE {database}")
        try:
            subprocess.run([admin, "server-init", uri], check=True, stdout=subprocess.DEVNULL)
            psql(uri, "-c", f"SET quorsec_bench.users = {users}",
                 "-f", os.path.join(HERE, "server-site-data.sql"))
            commands = {
                "floor": ["psql", uri, "-c", "select 1"],
                "logon": [admin, "logon", uri, USER, "--password", "secret"],
                "test": [admin, "test-access", uri, USER, UNGRANTED],
            }
            m = _whole.median_times(commands, {"floor": 0, "logon": 0, "test": 1}, runs)
            print(f"{users:>7} {m['floor']:>9.2f} {m['logon']:>9.2f} {m['logon'] / m['floor']:>6.2f} "
                  f"{m['test']:>8.2f} {m['test'] / m['floor']:>6.2f}")
        finally:
            psql("-c", f"DROP DATABASE IF EXISTS {database} WITH (FORCE)")


if __name__ == "__main__":
    main()
