#!/usr/bin/env bash
# Installs what is needed, builds the development preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev --parallel "$(nproc)"
ctest --preset dev --output-on-failure --parallel "$(nproc)"
