#!/usr/bin/env bash
# Builds tests/consumer/host against QuorSec the way a host would and runs it offscreen.
#   run-host.sh find_package|add_subdirectory SOURCE_DIR BUILD_DIR QUORSEC_ADMIN WORK_DIR
set -euo pipefail
mode=$1 source=$2 build=$3 admin=$4 work=$5
rm -rf "$work"
mkdir -p "$work"

# Fails when the libraries define anything outside the namespace quorsec: every strong symbol,
# and the weak ones (inline code) named in our style, such as uic's form classes.
global_names() {
  local found
  found=$(nm -C -g --defined-only "$@" 2>/dev/null | awk 'NF >= 3 && $2 ~ /^[TDBRVW]$/' |
    cut -d' ' -f2- |
    sed -E 's/ (vtable|typeinfo name|typeinfo|VTT|guard variable) for / /; s/ (non-)?virtual thunk to / /' |
    grep -vE '^. quorsec::' | grep -E '^[TDBR] |^[VW] (Ui|T[A-Z]|E[A-Z][a-z])' || true)
  if [ -n "$found" ]; then
    echo "names outside the namespace quorsec:" >&2
    echo "$found" >&2
    exit 1
  fi
}

case "$mode" in
  find_package)
    cmake --install "$build" --prefix "$work/stage" >/dev/null
    global_names "$work"/stage/lib*/libquorsec*.a
    cmake -S "$source/tests/consumer/host" -B "$work/host" -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_PREFIX_PATH="$work/stage"
    ;;
  add_subdirectory)
    # No build type at all: the library must leave it empty.
    cmake -S "$source/tests/consumer/host" -B "$work/host" -DQUORSEC_SOURCE_DIR="$source"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
cmake --build "$work/host" -j"$(nproc)"

# Installing the host puts its own program into its prefix and nothing of ours.
cmake --install "$work/host" --prefix "$work/host-prefix" >/dev/null
installed=$(cd "$work/host-prefix" && find . -type f -o -type l | sort)
if [ "$installed" != "./bin/quorsec-host" ]; then
  echo "installing the host ($mode) installed more than its program:" >&2
  echo "$installed" >&2
  exit 1
fi

host=$work/host/quorsec-host
data=$(dirname "$host")/Host.Dat
key=(--key host-key)
"$admin" add-user "$data" anna --password secret "${key[@]}"
"$admin" add-action "$data" "&File_&Open" "${key[@]}"
"$admin" add-action "$data" "&File_E&xit" "${key[@]}"
"$admin" add-group "$data" Staff "${key[@]}"
"$admin" allow "$data" Staff "&File_&Open" "${key[@]}"
"$admin" join "$data" anna Staff "${key[@]}"

export QT_QPA_PLATFORM=offscreen
# The answer and the exit status: 0 once the guard agreed with the access test, 1 after a refusal.
expect() {
  local want=$1 want_status=$2; shift 2
  local got status=0
  got=$("$host" Host.Dat host-key "$@") || status=$?
  if [ "$got" != "$want" ] || [ "$status" != "$want_status" ]; then
    echo "quorsec-host $*: expected '$want' (exit $want_status), got '$got' (exit $status)" >&2
    exit 1
  fi
}
expect yes 0 anna secret "&File_&Open"
expect no 0 anna secret "&File_E&xit"
expect refused 1 anna wrong "&File_&Open"
echo "host built with $mode logs on, tests access and guards a command"
