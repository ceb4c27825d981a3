#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, the server tests on a
# throwaway PostgreSQL cluster included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The same server tests again, this time against a throwaway PostgreSQL cluster.
bash scripts/test-server.sh build
