#!/usr/bin/env bash
# Installs everything, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
app=(build/bin/corvane)
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || app=(scripts/with-keyring.sh "${app[@]}")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under Xvfb (screen :99)."
  app=(xvfb-run -n 99 -s "-screen 0 1280x800x24" "${app[@]}")
fi
exec "${app[@]}"
