#!/usr/bin/env bash
# The program as a vet runs it, driven by keyboard through a real X server and window manager:
# Xvfb, openbox and xdotool typing the sign-in, Ctrl+, to account settings and Ctrl+Shift+L to sign
# out, CYCLES times (default 60), against the development backend in a process of its own and a
# private keyring. Prints the program's resident memory after the tenth cycle and after the last.
# usage: bench/keyboard_day/run_keyboard_day.sh [CYCLES]   (targets corvane, corvane-devserver)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cycles=${1:-60}

if [ "${1:-}" = --inside ]; then
  # Inside the private keyring: the program reads the .env beside it.
  cycles=$2 log=$3
  cd "$(dirname "$log")/app"
  ./corvane >"$log" 2>&1 &
  app=$!
  # Each routing line is logged once by each of the router's two listeners.
  count() { grep -c -- "$1" "$log" || true; }
  reaches() {
    for _ in $(seq 1200); do [ "$(count "$1")" -ge "$2" ] && return 0; sleep 0.05; done
    echo "run_keyboard_day: \"$1\" was not logged $2 times" >&2
    kill "$app"
    exit 1
  }
  resident() { awk '/^VmRSS/ {print $2}' "/proc/$app/status"; }
  reaches "Unauthenticated state, redirecting to login page" 2
  window=$(xdotool search --sync --pid "$app" --onlyvisible --name . | head -1)
  xdotool windowactivate --sync "$window"
  for cycle in $(seq "$cycles"); do
    sleep 0.3
    xdotool type --delay 5 vet@corvane.test
    xdotool key Tab
    xdotool type --delay 5 VetPassword1
    xdotool key Return
    reaches "Authenticated by login, redirecting to dashboard" $((2 * cycle))
    sleep 0.3
    xdotool key ctrl+comma
    reaches ": /auth/sessions$" "$cycle"
    sleep 0.5
    xdotool key ctrl+shift+l
    reaches "Unauthenticated state, redirecting to login page" $((2 * cycle + 2))
    if [ "$cycle" -eq 10 ]; then sleep 1; settled=$(resident); fi
  done
  sleep 1
  after=$(resident)
  kill "$app"
  wait "$app" 2>/dev/null || true
  echo "after 10 cycles: $settled KiB  after $cycles: $after KiB  growth $((after - settled)) KiB"
  exit 0
fi

[ "$cycles" -gt 10 ] || { echo "run_keyboard_day: more than ten cycles, please" >&2; exit 2; }
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "run_keyboard_day: $tool is missing: scripts/setup.sh benchmarks" >&2; exit 2; }
done
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/app"
cp "$root/build/bin/corvane" "$work/app/"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/app/.env" <<ENV
AUTH_API_URL=http://127.0.0.1:$port
USER_API_URL=http://127.0.0.1:$port
UPDATE_FEED_URL=http://127.0.0.1:$port/appcast.xml
IDLE_SIGN_OUT_MINUTES=0
SIGN_OUT_WHEN_SCREEN_LOCKS=false
ENV
"$root/build/bin/corvane-devserver" --port "$port" --db "$work/devserver.sqlite" --reset >"$work/devserver.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
DISPLAY=$display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$root/scripts/with-keyring.sh" "$0" --inside "$cycles" "$work/app.log"
