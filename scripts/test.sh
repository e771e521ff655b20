#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds the development preset and runs every
# test; then builds the same tests under AddressSanitizer and UndefinedBehaviorSanitizer (preset asan) and runs those of
# the libraries below the interface, and runs every fuzz target for a bounded time
# (scripts/fuzz.sh: 30 s each, fixed seed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/format.sh --check
cmake --preset dev
cmake --build --preset dev --parallel "$(nproc)"
ctest --preset dev --output-on-failure --parallel "$(nproc)"

cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)"
ctest --preset asan --output-on-failure --parallel "$(nproc)" --label-exclude '^(app|ui)$'

bash scripts/fuzz.sh
