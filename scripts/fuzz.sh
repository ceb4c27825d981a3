#!/usr/bin/env bash
# Builds the store's libFuzzer target with clang in build-fuzz/ and runs it for a bounded time
# (FUZZ_SECONDS, default 120) from the seed corpus in fuzz/corpus. New inputs go to a scratch
# folder, so the tree stays as it is; a crash leaves its input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORSEC_BUILD_FUZZER=ON -DQUORSEC_BUILD_TESTS=OFF -DQUORSEC_BUILD_EXAMPLES=OFF \
  -DQUORSEC_WERROR="${QUORSEC_WERROR:-OFF}" \
  -DQUORSEC_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$(nproc)" --target store_fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build-fuzz/bin/store_fuzz -max_total_time="${FUZZ_SECONDS:-120}" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix=build-fuzz/ "$scratch" fuzz/corpus
