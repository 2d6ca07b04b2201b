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
  # The compiler's own sanitizer start-up code, linked into a sanitized build, is not the project's.
  unprotected=$(readelf --debug-dump=info "$program" 2>/dev/null | awk '
    /DW_TAG_compile_unit/ { unit = 1; producer = ""; next }
    unit && /DW_AT_producer.*GNU C/ { producer = $0 }
    unit && /DW_AT_name/ {
      if (producer != "" && producer !~ /-fstack-clash-protection/ && $0 !~ /\/libsanitizer\//) print $NF
      unit = 0
    }')
  [[ -z $unprotected ]] || fail "$program has compile units without stack clash protection: $unprotected"
  echo "$program: hardened"
done
