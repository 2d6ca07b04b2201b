#!/usr/bin/env bash
# The catalogues in translations/ against the sources: "update" reads every text of the application
# into them; "check" fails when that would change a catalogue or when a text is left untranslated.
#   scripts/translations.sh update|check LUPDATE
set -euo pipefail
cd "$(dirname "$0")/.."
mode=$1 lupdate=$2
read_sources() { "$lupdate" -silent -no-obsolete -locations none -I src src -ts "$@"; }
case $mode in
update)
  read_sources translations/*.ts
  ;;
check)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp translations/*.ts "$work/"
  read_sources "$work"/*.ts
  status=0
  for ts in translations/*.ts; do
    copy=$work/$(basename "$ts")
    if ! diff -u "$ts" "$copy"; then
      echo "$ts misses texts of the sources or keeps gone ones: build the target update_translations" >&2
      status=1
    fi
    if grep -n 'type="unfinished"\|type="vanished"\|type="obsolete"' "$copy"; then
      echo "$ts has texts without a translation" >&2
      status=1
    fi
  done
  exit $status
  ;;
*)
  echo "usage: $0 update|check LUPDATE" >&2
  exit 2
  ;;
esac
