#!/usr/bin/env bash
# The Qt-free part on Windows: cross-builds the store, the schema, quorsec-admin and their tests
# with MinGW-w64 into build-windows/, runs the tests under Wine, then the interoperability test
# of the Linux and Windows builds on one data file. Installs what is missing first. Console
# programs only: Wine needs no display. QUORSEC_WERROR=ON makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake g++-mingw-w64-x86-64-posix wine64 googletest)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  # 64-bit Wine alone runs our 64-bit programs; no i386 architecture is needed.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

export WINE=/usr/lib/wine/wine64
export WINEPREFIX="$PWD/build-windows/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or browser engine offered for the prefix
export DISPLAY=
mkdir -p "$WINEPREFIX"
"$WINE" wineboot --init >/dev/null 2>&1 || true

common=(-DCMAKE_BUILD_TYPE=Release -DQUORSEC_BUILD_QT=OFF -DQUORSEC_BUILD_BENCH=OFF
  -DQUORSEC_INSTALL=OFF -DQUORSEC_GTEST_SOURCE_DIR=/usr/src/googletest
  -DQUORSEC_WERROR="${QUORSEC_WERROR:-OFF}")
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE" "${common[@]}"
cmake --build build-windows -j"$(nproc)"
ctest --test-dir build-windows --output-on-failure -j"$(nproc)"

# The Linux side of the interoperability test: the tool and the lock holder, without Qt.
cmake -S . -B build-windows/linux "${common[@]}"
cmake --build build-windows/linux -j"$(nproc)" --target quorsec-admin hold_lock
bash tests/interop/interop.sh build-windows/linux/bin build-windows/bin
/usr/lib/wine/wineserver -k 2>/dev/null || true  # the prefix's Wine server ends with the run
