#!/usr/bin/env bash
# Builds everything from scratch, with no compiler cache, in a build folder of its own and prints the
# whole build's time and the ten slowest translation units (wall seconds and peak memory of each
# compiler run), the figures bench/build_times.md keeps:
#   bench/build_times.sh [BUILD_DIR]        (after scripts/setup.sh; BUILD_DIR: build-times)
# It keeps both cores busy: on a shared tree run it under flock /tmp/corvane-build.lock.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-times}
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

rm -rf "$build"
mkdir -p "$build"
log=$PWD/$build/translation_units.log
launcher=$PWD/$build/timed-compile.sh
# Names each run by the file after -c; links do not pass through a compiler launcher.
cat >"$launcher" <<SCRIPT
#!/usr/bin/env bash
source=link; previous=
for argument in "\$@"; do [ "\$previous" = -c ] && source=\$argument; previous=\$argument; done
exec /usr/bin/time -a -o "$log" -f "%e %M \$source" "\$@"
SCRIPT
chmod +x "$launcher"

start=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" >/dev/null
cmake --build "$build" -j2 >"$build/build.log"
echo "whole build: $(($(date +%s) - start)) s, $(wc -l <"$log") compiler runs, $(awk '{ s += $1 } END { print s }' "$log") s of compiling"
echo "slowest translation units (s, peak MiB):"
sort -rn "$log" | head -10 | awk -v root="$PWD/" '{ sub(root, "", $3); printf "%7.1f %6.0f  %s\n", $1, $2 / 1024, $3 }'
