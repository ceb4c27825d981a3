#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, the server tests on a
# throwaway PostgreSQL cluster included. QUORSEC_WERROR=ON (as .ci/run sets it) makes every
# compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORSEC_WERROR="${QUORSEC_WERROR:-OFF}"
cmake --build build -j"$(nproc)"
bash scripts/generate-locales.sh
QUORSEC_REQUIRE_LOCALES=1 ctest --test-dir build --output-on-failure -j"$(nproc)"
# The server tests again, this time against a throwaway PostgreSQL cluster.
bash scripts/test-server.sh build
