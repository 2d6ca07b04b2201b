#!/usr/bin/env bash
# Installs everything, builds, and runs every test against a private keyring, GUI tests offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
scripts/with-keyring.sh ctest --test-dir build --output-on-failure -j2 --timeout 300
