#!/usr/bin/env bash
# Installs what is needed, builds the release preset and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --parallel "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
    # Chromium will not start its sandbox as root; the app itself never turns it off.
    echo "run.sh: running as root, so the live-chat web view runs without Chromium's sandbox" >&2
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec ./build/release/src/velmorant "$@"
