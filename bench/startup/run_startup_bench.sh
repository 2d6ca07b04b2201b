#!/usr/bin/env bash
# Start-up benchmark: time and peak RSS from exec to the painted login page, against a bare form with
# the same controls, measured in one invocation and reported as ratios.
#
# usage: bench/startup/run_startup_bench.sh [-n RUNS] [-b BARE_FORM] [-v] [APP]
#   APP       the application executable (default build/bin/corvane); CORVANE_EXIT_AFTER_FIRST_PAINT_OF
#             makes it print its peak RSS and exit once the login page is first painted
#   -b        the bare form executable (default build/bin/startup_bare_form)
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
runs=5 bare="$repo/build/bin/startup_bare_form" verbose=0
while getopts "n:b:v" option; do
  case $option in
    n) runs=$OPTARG ;;
    b) bare=$OPTARG ;;
    v) verbose=1 ;;
    *) sed -n '5,8p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
app=${1:-$repo/build/bin/corvane}
debounce_ms=300
for executable in "$app" "$bare"; do
  [[ -x $executable ]] || { echo "not an executable: $executable" >&2; exit 2; }
done

# One private keyring for all runs: its start-up is not what is measured, and it holds no tokens.
if [[ -z ${CORVANE_IN_KEYRING_SESSION:-} ]]; then
  options=(-n "$runs" -b "$(realpath "$bare")")
  ((verbose)) && options+=(-v)
  exec "$repo/scripts/with-keyring.sh" "$(realpath "$0")" "${options[@]}" "$(realpath "$app")"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Nothing may answer: the app must reach the login page the way it does when offline.
port=9
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "127.0.0.1:$port accepts connections; the benchmark needs it closed" >&2
  exit 1
fi
# The app reads the .env beside its resolved executable, so it runs from a copy.
cp "$app" "$work/corvane"
printf 'AUTH_API_URL=http://127.0.0.1:%s\nUSER_API_URL=http://127.0.0.1:%s\nUPDATE_FEED_URL=http://127.0.0.1:%s/appcast.xml\n' \
  "$port" "$port" "$port" >"$work/.env"

export QT_QPA_PLATFORM=offscreen

# run_once PATTERN COMMAND...: sets ms (from exec to the line) and kib (the peak RSS the line reports).
# No subshell, so that a failure ends the whole benchmark.
run_once() {
  local pattern=$1 line="" end="" fd pid
  shift
  local start
  kib=""
  start=$EPOCHREALTIME
  exec {fd}< <(exec "$@" 2>>"$work/stderr.log")
  pid=$!
  while IFS= read -r -t 60 -u "$fd" line; do
    if [[ $line == *"$pattern"* ]]; then
      end=$EPOCHREALTIME
      break
    fi
  done
  if [[ -z $end ]]; then
    kill "$pid" 2>/dev/null || true
    exec {fd}<&-
    echo "no \"$pattern\" line from $1; its stderr:" >&2
    tail -n 20 "$work/stderr.log" >&2
    exit 1
  fi
  [[ $line =~ VmHWM\ ([0-9]+)\ kB ]] && kib=${BASH_REMATCH[1]}
  kill "$pid" 2>/dev/null || true
  exec {fd}<&-
  wait "$pid" 2>/dev/null || true
  [[ -n $kib ]] || { echo "no VmHWM for $1" >&2; exit 1; }
  ms=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }')
}

run_app() { run_once "first paint of loginPage done" env CORVANE_EXIT_AFTER_FIRST_PAINT_OF=loginPage "$work/corvane"; }
run_bare() { run_once "first paint of bareForm done" "$bare"; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One unrecorded round first, so both start with warm caches.
run_bare
run_app
app_ms=() app_kib=() bare_ms=() bare_kib=()
for ((i = 1; i <= runs; i++)); do
  run_bare
  bare_ms+=("$ms") bare_kib+=("$kib")
  run_app
  app_ms+=("$ms") app_kib+=("$kib")
  ((verbose)) && echo "run $i: bare ${bare_ms[-1]} ms ${bare_kib[-1]} KiB, app ${app_ms[-1]} ms ${app_kib[-1]} KiB"
done

bare_t=$(printf '%s\n' "${bare_ms[@]}" | median)
app_t=$(printf '%s\n' "${app_ms[@]}" | median)
bare_k=$(printf '%s\n' "${bare_kib[@]}" | median)
app_k=$(printf '%s\n' "${app_kib[@]}" | median)
awk -v at="$app_t" -v bt="$bare_t" -v ak="$app_k" -v bk="$bare_k" -v d="$debounce_ms" -v n="$runs" 'BEGIN {
  printf "runs: %d each\n", n
  printf "bare form:  first paint  median %7.1f ms   peak RSS median %6.1f MiB\n", bt, bk / 1024
  printf "app:        login page   median %7.1f ms   peak RSS median %6.1f MiB\n", at, ak / 1024
  printf "time ratio  app / (bare + %d ms debounce): %.2f (goal: at most 1.05)\n", d, at / (bt + d)
  printf "RSS ratio   app / bare: %.2f (goal: at most 1.20)\n", ak / bk
}'
