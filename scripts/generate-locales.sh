#!/usr/bin/env bash
# Generates the locales whose date and time forms the tests check (tests/runtime/DateTimeTest.cpp),
# only those missing, so a second run costs a `locale -a` and nothing more. Needs the Debian
# package `locales` (scripts/install-deps.sh).
set -euo pipefail

wanted=(en_US.UTF-8 de_DE.UTF-8)

missing=()
for name in "${wanted[@]}"; do
  # `locale -a` spells the charset "utf8".
  if ! locale -a | grep -qx "${name%.UTF-8}.utf8"; then missing+=("$name"); fi
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "Generating locales: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
for name in "${missing[@]}"; do
  "${as_root[@]}" localedef -i "${name%.UTF-8}" -c -f UTF-8 "$name"
done
