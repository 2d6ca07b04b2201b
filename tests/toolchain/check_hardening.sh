#!/usr/bin/env bash
# Checks each program given for the distribution's hardening: what hardening-check sees (PIE, stack
# protector, fortified functions, full RELRO with immediate binding), a stack that cannot execute,
# and, where the program keeps its debug information, stack clash protection in each compile unit
# (hardening-check finds it only in functions whose frames pass a page, which these may not have).
# Control flow protection is not asked for: no program linked on Debian 12 can carry it.
# usage: check_hardening.sh PROGRAM...
set -euo pipefail
fail() { echo "FAILED: $*" >&2; exit 1; }
for program in "$@"; do
  hardening-check --nocfprotection "$program"
  readelf -lW "$program" | grep -q 'GNU_STACK.* RW ' || fail "$program has an executable stack"
  producers=$(readelf --debug-dump=info "$program" 2>/dev/null | grep 'DW_AT_producer.*GNU C' || true)
  if grep -v -- '-fstack-clash-protection' <<<"$producers" | grep -q .; then
    fail "$program has compile units without stack clash protection"
  fi
  echo "$program: hardened"
done
