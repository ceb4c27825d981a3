#!/usr/bin/env bash
# Fails when a tracked C++ file is not formatted as .clang-format says; `clang-format -i FILE`
# mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "clang-format: every tracked C++ file is formatted"
