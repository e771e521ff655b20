#!/usr/bin/env bash
# What CI runs. Installs what is needed and checks the formatting; builds every library, the
# application, the interface and all their tests once, under AddressSanitizer and
# UndefinedBehaviorSanitizer (preset asan), and runs every test there; runs every fuzz target for a
# bounded time (scripts/fuzz.sh: 30 s each, fixed seed). The presets dev (every test) and ci (the
# interface's tests) build the same tests without sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/format.sh --check
cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)"
# One job more than cores: the smoke and end-to-end runs spend much of their time waiting on the
# application, its window manager and its web engine.
ctest --preset asan --output-on-failure --parallel "$(( $(nproc) + 1 ))"

bash scripts/fuzz.sh
