#!/usr/bin/env bash
# What CI runs. Installs what is needed and checks the formatting; builds the application, the
# interface and its tests (preset ci) and runs those tests; builds the library tests under
# AddressSanitizer and UndefinedBehaviorSanitizer (preset asan) and runs them; runs every fuzz
# target for a bounded time (scripts/fuzz.sh: 30 s each, fixed seed). The library tests are built
# once, with the sanitizers; the dev preset still builds and runs everything without them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/format.sh --check
cmake --preset ci
cmake --build --preset ci --parallel "$(nproc)"
ctest --preset ci --output-on-failure --parallel "$(nproc)"

cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)"
ctest --preset asan --output-on-failure --parallel "$(nproc)" --label-exclude '^(app|ui)$'

bash scripts/fuzz.sh
