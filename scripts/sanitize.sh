#!/usr/bin/env bash
# Builds the tests of the layers below Qt (runtime, store, schema, quorsec-admin, server) with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/ and runs them, with the fuzz
# target over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORSEC_SANITIZE=ON \
  -DQUORSEC_WERROR="${QUORSEC_WERROR:-OFF}" \
  -DQUORSEC_BUILD_EXAMPLES=OFF -DQUORSEC_BUILD_BENCH=OFF
tests=(runtime_tests einifile_tests schema_tests admin_tool_tests save_reliability_tests)
cmake --build build-sanitize -j"$(nproc)" --target "${tests[@]}" store_fuzz_replay server_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${tests[@]}"; do
  echo "== $t (ASan+UBSan)"
  build-sanitize/bin/"$t"
done
echo "== store_fuzz_replay fuzz/corpus (ASan+UBSan)"
build-sanitize/bin/store_fuzz_replay fuzz/corpus
echo "== server_tests (ASan+UBSan, on a throwaway PostgreSQL cluster)"
bash scripts/test-server.sh build-sanitize
