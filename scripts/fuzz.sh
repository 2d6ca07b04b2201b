#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in build-fuzz with clang and runs each for SECONDS (60 by
# default) on its seeds and dictionary:   scripts/fuzz.sh [SECONDS]
# Prints per target the executions, the coverage reached (libFuzzer's last cov: and ft: figures) and
# any crash, whose input is kept in build-fuzz/crashes/TARGET/; exits non-zero if a target crashed.
# Needs what scripts/setup.sh installs; installs clang 14 itself (as root or with sudo). It keeps
# both cores busy for minutes and takes no lock of its own: where others build in the same tree, run
#   flock /tmp/corvane-build.lock scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }

missing=()
for p in clang-14 libclang-rt-14-dev; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if ! installed qt6-base-dev || ! installed libcpp-httplib-dev || [ ! -f third_party/fontawesome/fa-solid-900.ttf ]; then
  echo "The project's packages or icon fonts are missing: run scripts/setup.sh first." >&2
  exit 2
fi

# Target, and the longest input worth trying: a little more than the largest real text it reads.
targets=(token_reader api_json dot_env update_feed answer_head devserver_routes user_agent devserver_tokens)
declare -A max_len=(
  [token_reader]=4096 [api_json]=4096 [dot_env]=2048 [update_feed]=4096 [answer_head]=8192
  [devserver_routes]=4096 [user_agent]=1024 [devserver_tokens]=2048
)

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=print_stacktrace=1
summary=()
crashed=0
for target in "${targets[@]}"; do
  # The working corpus lives in the build: the repository keeps only the seeds, and what earlier
  # runs found is kept for the next one.
  corpus=$build/fuzz-corpus/$target
  crashes=$build/crashes/$target/
  log=$build/fuzz-logs/$target.log
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  cp fuzz/corpus/"$target"/* "$corpus"/
  dictionary=()
  [ -f fuzz/"$target".dict ] && dictionary=(-dict=fuzz/"$target".dict)
  echo "== $target: ${seconds} s"
  status=0
  "$build"/bin/fuzz_"$target" "$corpus" "${dictionary[@]}" -max_total_time="$seconds" \
    -max_len="${max_len[$target]}" -timeout=25 -print_final_stats=1 -artifact_prefix="$crashes" \
    >"$log" 2>&1 || status=$?

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  line=$(printf '%-17s %10s runs  %-22s' "$target" "${runs:-?}" "${coverage:-cov: ? ft: ?}")
  if [ "$status" -eq 0 ]; then
    line+="  no crash"
  else
    crashed=1
    input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    reason=$(grep -m1 -E '^SUMMARY: |expectation failed|ERROR: libFuzzer' "$log" || true)
    line+="  CRASH (exit $status): ${input:-no input written}; ${reason:-see $log}"
    tail -n 40 "$log"
  fi
  echo "$line"
  summary+=("$line")
done

echo
printf '%s\n' "${summary[@]}"
exit "$crashed"
