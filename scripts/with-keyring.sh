#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring, so that
# secure storage works on machines without a desktop session (CI, containers).
set -euo pipefail
if [ -z "${CORVANE_IN_KEYRING_SESSION:-}" ]; then
  # A home of the session's own before the bus starts: what the bus starts (the accessibility bus, the
  # keyring) keeps its sockets there, and two runs at once would otherwise share them.
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
  mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  CORVANE_IN_KEYRING_SESSION=1 dbus-run-session -- "$0" "$@"
  exit
fi
eval "$(printf 'keyring' | gnome-keyring-daemon --unlock --components=secrets)"
"$@"
