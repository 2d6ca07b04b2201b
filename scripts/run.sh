#!/usr/bin/env bash
# Installs everything, builds, starts the local development backend and the application; the
# backend stops when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what this runs: the tests are built by the test command.
scripts/setup.sh corvane corvane-devserver

port=$(sed -n 's|^AUTH_API_URL=http://127.0.0.1:\([0-9]*\).*|\1|p' .env)
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
if listening; then
  echo "A development backend already answers on 127.0.0.1:$port; using it."
else
  build/bin/corvane-devserver --port "$port" &
  devserver=$!
  trap 'kill "$devserver" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do listening && break; sleep 0.1; done
fi
cat <<MSG

Demo accounts of the development backend:
  vet:        vet@corvane.test    / VetPassword1    (signs in)
  pet owner:  owner@corvane.test  / OwnerPassword1  (refused: not a vet)

MSG

app=(build/bin/corvane)
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || app=(scripts/with-keyring.sh "${app[@]}")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under Xvfb (screen :99)."
  app=(xvfb-run -n 99 -s "-screen 0 1280x800x24" "${app[@]}")
fi
"${app[@]}"
