#!/usr/bin/env bash
# Interoperability of the Linux and the Windows builds on one data file:
#   - a file written by one tool reads back byte for byte the same with the other;
#   - a lock held by one is seen by the other, where Wine passes it on to Linux.
# Usage: interop.sh LINUX_BIN WINDOWS_BIN, each holding quorsec-admin and hold_lock (.exe on
# Windows). Wine is $WINE (default wine64); WINEPREFIX and WINEDEBUG come from the caller.
set -euo pipefail
LINUX_BIN=$(realpath "$1")
WINDOWS_BIN=$(realpath "$2")
WINE=${WINE:-wine64}
WORK=$(mktemp -d)
HOLDER_PID=
cleanup() {
  if [[ -n $HOLDER_PID ]]; then
    exec 7>&- || true
    wait "$HOLDER_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK"
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

linux() { "$LINUX_BIN/quorsec-admin" "$@"; }
# The Windows tool writes text-mode output ("\r\n"); the lines are compared without the "\r".
windows() { "$WINE" "$WINDOWS_BIN/quorsec-admin.exe" "$@" | tr -d '\r'; }

# The same administration, in the tool given, on FILE.
administer() {
  local tool=$1 file=$2
  "$tool" seed "$file"
  "$tool" add-user "$file" Ann --password 's3cr3t' --admin
  "$tool" add-user "$file" "Zoë" --password 'pässwörd'
  "$tool" add-group "$file" Clerks
  "$tool" add-action "$file" "Print report"
  "$tool" join "$file" "Zoë" Clerks
  "$tool" allow "$file" Clerks "Print report"
  "$tool" set "$file" Notes Motto "Grüße, 10 € – ok"
}

echo "== files written by one platform read back the same with the other"
administer linux L.dat
administer windows W.dat
for file in L.dat W.dat; do
  linux dump "$file" >"$file.linux-dump"
  windows dump "$file" >"$file.windows-dump"
  cmp -s "$file.linux-dump" "$file.windows-dump" || fail "$file: the two tools dump it differently"
  [[ $(linux test-access "$file" "Zoë" "Print report") == yes ]] ||
    fail "$file: Linux does not grant Zoë the action"
  [[ $(windows test-access "$file" "Zoë" "Print report") == yes ]] ||
    fail "$file: Windows does not grant Zoë the action"
  windows logon "$file" "Zoë" --password 'pässwörd' >/dev/null || fail "$file: Windows logon refused"
  linux logon "$file" "Zoë" --password 'pässwörd' >/dev/null || fail "$file: Linux logon refused"
done
# Both files were made by the same commands: only the scrambling's random bytes and the logon
# times differ, so their dumps without the logon entries are the same.
grep -a -v -i 'logon' L.dat.linux-dump >L.entries
grep -a -v -i 'logon' W.dat.linux-dump >W.entries
grep -aq 'Grüße, 10 € – ok' L.entries || fail "Linux lost the motto"
cmp -s L.entries W.entries || fail "the files the two tools made hold different entries"
# Each changes the other's file, and the first reads the change back.
windows set L.dat Notes Changed "by Windows"
[[ $(linux get L.dat Notes Changed) == "by Windows" ]] || fail "Linux misses Windows' change"
linux set W.dat Notes Changed "by Linux"
[[ $(windows get W.dat Notes Changed) == "by Linux" ]] || fail "Windows misses Linux' change"
linux check W.dat >/dev/null || fail "Linux finds damage in the file Windows wrote"
windows check L.dat >/dev/null || fail "Windows finds damage in the file Linux wrote"

# Starts a holder (HOLDER_PLATFORM linux|windows) of FILE's lock in MODE and waits until it holds.
hold() {
  local platform=$1 file=$2 mode=$3
  rm -f holder.out holder.in
  mkfifo holder.in
  if [[ $platform == linux ]]; then
    "$LINUX_BIN/hold_lock" "$file" "$mode" <holder.in >holder.out &
  else
    "$WINE" "$WINDOWS_BIN/hold_lock.exe" "$file" "$mode" <holder.in >holder.out &
  fi
  HOLDER_PID=$!
  exec 7>holder.in
  for _ in $(seq 600); do
    grep -q held holder.out 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the $platform holder never took the lock"
}
release() {
  exec 7>&-
  wait "$HOLDER_PID" || fail "the holder ended with an error"
  HOLDER_PID=
}

# expect OUTCOME TOOL ARGS...: OUTCOME is "waits" (refused with the lock message) or "runs".
expect() {
  local outcome=$1 tool=$2
  shift 2
  local status=0
  "$tool" "$@" --lock-wait 0.5 >out.txt 2>err.txt || status=$?
  if [[ $outcome == waits ]]; then
    if [[ $status == 0 ]] || ! grep -q 'another process holds it (waited 500 ms)' err.txt; then
      fail "$tool $1 should have waited for the lock (exit $status: $(tr -d '\r' <err.txt))"
    else
      echo "ok: $tool $1 waits"
    fi
  elif [[ $status != 0 ]]; then
    fail "$tool $1 should have run (exit $status: $(tr -d '\r' <err.txt))"
  else
    echo "ok: $tool $1 runs"
  fi
}

echo "== locks held by one platform, seen by the other (and by Windows among its own)"
for pair in "linux windows" "windows linux" "windows windows"; do
  read -r holder other <<<"$pair"
  echo "-- $holder holds the lock exclusively, $other asks"
  hold "$holder" L.dat exclusive
  expect waits "$other" set L.dat Notes Locked yes
  expect waits "$other" dump L.dat
  release
  echo "-- $holder holds the lock shared, $other asks"
  hold "$holder" L.dat shared
  expect runs "$other" dump L.dat
  expect waits "$other" set L.dat Notes Locked yes
  release
done

echo "== a password from a pipe: one line read without a prompt, exit codes as on Linux"
printf 'piped pw\r\n' | windows add-user W.dat Pia >/dev/null || fail "windows add-user from a pipe"
printf 'piped pw\n' | windows logon W.dat Pia >/dev/null || fail "windows logon from a pipe refused"
linux logon W.dat Pia --password 'piped pw' >/dev/null ||
  fail "the piped password was not stored as typed"
status=0
printf 'wrong pw\n' | "$WINE" "$WINDOWS_BIN/quorsec-admin.exe" logon W.dat Pia >out.txt 2>err.txt ||
  status=$?
[[ $status == 1 ]] && grep -q 'Password Incorrect' err.txt ||
  fail "a wrong piped password gave exit $status: $(tr -d '\r' <err.txt)"
grep -q 'Password:' err.txt && fail "windows prompts on a pipe"

echo "== the password prompt on a console (Wine makes one of the terminal script(1) lends)"
# Wine's console draws each character with control sequences around it, and a space as a cursor
# step: the terminal's text, as a person sees it.
console_text() { sed 's/\x1b\[1C/ /g; s/\x1b\[[0-9;?]*[a-zA-Z]//g' console.log 2>/dev/null; }
# on_console TEXT ARGS...: the Windows tool runs ARGS on a console; TEXT is typed after its
# prompt, with Enter. Sets status; what the terminal showed is in console.txt.
on_console() {
  local text=$1
  shift
  rm -f console.in console.log
  mkfifo console.in
  timeout 120 script -qefc "$(printf '%q ' "$WINE" "$WINDOWS_BIN/quorsec-admin.exe" "$@")" \
    console.log <console.in >/dev/null &
  local pid=$!
  exec 8>console.in
  # Typed before the prompt, the text would meet the terminal before Wine turned its echo off.
  for _ in $(seq 600); do
    console_text | grep -q 'Password:' && break
    sleep 0.1
  done
  printf '%s\r' "$text" >&8
  status=0
  wait "$pid" || status=$?
  exec 8>&-
  console_text >console.txt
}
before=$failures
on_console 'Typed-s3cret' add-user W.dat Tess
[[ $status == 0 ]] || fail "windows add-user on a console exits $status: $(cat console.txt)"
grep -q 'Password:' console.txt || fail "windows does not prompt on a console"
grep -q 's3cret' console.txt && fail "windows echoes the password on a console"
linux logon W.dat Tess --password 'Typed-s3cret' >/dev/null ||
  fail "the password typed on a console was not stored as typed"
on_console 'wrong' logon W.dat Tess
[[ $status == 1 ]] && grep -q 'Password Incorrect' console.txt ||
  fail "a wrong password typed on a console gave exit $status: $(cat console.txt)"
((failures == before)) && echo "ok: windows prompts on a console without echo, exit codes alike"

echo "== what the Windows build lacks: the server mode and hashed passwords"
# refused CODE MESSAGE ARGS...: the Windows tool exits CODE with MESSAGE on standard error.
refused() {
  local code=$1 message=$2
  shift 2
  local status=0
  "$WINE" "$WINDOWS_BIN/quorsec-admin.exe" "$@" >out.txt 2>err.txt || status=$?
  if [[ $status != "$code" ]] || ! grep -q "$message" err.txt; then
    fail "windows $1 should have been refused (exit $status: $(tr -d '\r' <err.txt))"
  else
    echo "ok: windows $1 $2 refused"
  fi
}
refused 2 'this build of quorsec-admin has no server mode' users 'postgresql://ann:s3cr3t@db/site'
grep -q s3cr3t err.txt && fail "the refusal shows the URI's password"
refused 2 'this build of quorsec-admin has no server mode' add-user 'postgres://db/site' Bob \
  --password pw
# The help describes this build: no server URIs or server commands, no hashing.
status=0
"$WINE" "$WINDOWS_BIN/quorsec-admin.exe" --help >help.txt 2>err.txt || status=$?
tr -d '\r' <help.txt >help.windows
[[ $status == 0 ]] || fail "windows --help exits $status"
grep -q '^  add-user FILE' help.windows || fail "windows --help lists no commands"
for absent in '^  server-init' '^  audit' '^  import' 'libpq connection' 'server error'; do
  grep -q -- "$absent" help.windows && fail "windows --help describes what it lacks: $absent"
done
for present in 'This build has no server mode' 'This build has no password hashing' \
  '3 file error'; do
  grep -q -- "$present" help.windows || fail "windows --help does not say: $present"
done
linux --help >help.linux
grep -q 'This build has no' help.linux && fail "linux --help denies what it has"
echo "ok: windows --help describes the Windows build"

linux add-user L.dat Hal --password 'h4sh' --hash
cp L.dat L.before
refused 3 'a hashed password cannot be verified' logon L.dat Hal --password 'h4sh'
refused 3 'a hashed password cannot be verified' logon L.dat Hal \
  --password "$(linux get L.dat User_Hal Password)"
refused 3 'passwords cannot be stored hashed' add-user L.dat Ida --password pw --hash
refused 3 'passwords cannot be stored hashed' logon L.dat Ann --password 's3cr3t' --hash
cmp -s L.dat L.before || fail "a refused hash changed the file"
linux logon L.dat Hal --password 'h4sh' >/dev/null || fail "Linux refuses the hash Windows left be"

if ((failures > 0)); then
  echo "$failures interoperability check(s) failed" >&2
  exit 1
fi
echo "interoperability: all checks passed"
