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
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Generating locales: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
for name in "${missing[@]}"; do
  $SUDO localedef -i "${name%.UTF-8}" -c -f UTF-8 "$name"
done
