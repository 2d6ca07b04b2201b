#!/usr/bin/env bash
# Installs everything, builds, and runs every test against a private keyring, GUI tests offscreen.
#   scripts/test.sh              the ordinary build and run (what CI runs)
#   scripts/test.sh --sanitize   the same in build-sanitize under AddressSanitizer (leaks included) and
#                                UBSan; the first report fails its test and stops the run
set -euo pipefail
cd "$(dirname "$0")/.."
build=build ctest_options=(--timeout 300)
case "${1:-}" in
  "") ;;
  --sanitize)
    export CORVANE_SANITIZE=1
    build=build-sanitize ctest_options=(--timeout 900 --stop-on-failure)
    export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0
    export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    ;;
  *) echo "usage: scripts/test.sh [--sanitize]" >&2; exit 2 ;;
esac
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
# Twice as many tests as cores: many of them wait on a server, a child process or a timer.
jobs=$(($(nproc) * 2))
scripts/with-keyring.sh ctest --test-dir "$build" --output-on-failure -j"$jobs" "${ctest_options[@]}"
