#!/usr/bin/env python3
"""Whole-process ratios of quorsec-admin against the floors yardstick, run side by side.

usage: whole-process.py FLOORS ADMIN MAKE_SITE_DATA [RUNS] [USERS...]

FLOORS is a build of the floors program (read-decode FILE KEY; rewrite FILE KEY). For each size
(default 1000 5000 users) it writes a site data file, then runs, RUNS times each and interleaved:
  (a)    floors read-decode FILE KEY
  test   quorsec-admin test-access FILE USER UNGRANTED   (a "no": the full search)
  (a+b)  floors rewrite COPY KEY                          (on a copy of its own)
  logon  quorsec-admin logon FILE USER                    (durable save)
and prints the median milliseconds and the ratios test/(a) and logon/(a+b).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

KEY = "site key"
USER = "user0500"
UNGRANTED = "Tools_Not granted"


def timed(argv):
    start = time.perf_counter()
    result = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000
    return elapsed, result.returncode


def median_times(commands, expected, runs):
    """Runs each command RUNS times, interleaved, after three rounds that warm the caches and the
    binaries; returns the median milliseconds by name. Ends the program when a command exits
    with other than its expected code."""
    times = {name: [] for name in commands}
    for _ in range(3):
        for argv in commands.values():
            timed(argv)
    for _ in range(runs):
        for name, argv in commands.items():
            elapsed, code = timed(argv)
            if code != expected[name]:
                sys.exit(f"{name} exited {code}")
            times[name].append(elapsed)
    return {name: statistics.median(values) for name, values in times.items()}


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    floors, admin, make = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    sizes = [int(u) for u in sys.argv[5:]] or [1000, 5000]
    work = tempfile.mkdtemp(prefix="quorsec-whole-")
    try:
        print(f"{'users':>6} {'(a) ms':>8} {'test ms':>8} {'ratio':>6} "
              f"{'(a+b) ms':>9} {'logon ms':>9} {'ratio':>6}")
        for users in sizes:
            data = os.path.join(work, f"site{users}.dat")
            copy = data + ".copy"
            subprocess.run([make, data, KEY, str(users)], check=True, stdout=subprocess.DEVNULL)
            shutil.copyfile(data, copy)
            commands = {
                "a": [floors, "read-decode", data, KEY],
                "test": [admin, "test-access", data, USER, UNGRANTED, "--key", KEY],
                "ab": [floors, "rewrite", copy, KEY],
                "logon": [admin, "logon", data, USER, "--password", "secret", "--key", KEY],
            }
            m = median_times(commands, {"a": 0, "test": 1, "ab": 0, "logon": 0}, runs)
            print(f"{users:>6} {m['a']:>8.2f} {m['test']:>8.2f} {m['test'] / m['a']:>6.2f} "
                  f"{m['ab']:>9.2f} {m['logon']:>9.2f} {m['logon'] / m['ab']:>6.2f}")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
