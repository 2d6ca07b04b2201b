#!/usr/bin/env bash
# The installed files and the two Debian packages as users get them: a valid desktop entry and
# AppStream metadata, packages that hold what they should and have no lintian errors, hardened
# programs, and the application unpacked from its package starting to its login page against the
# packaged backend.
# usage: check_packages.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
devserver_pid=""
cleanup() {
  [[ -n $devserver_pid ]] && kill "$devserver_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
app_id=app.corvane.Corvane

echo "== cmake --install"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
desktop-file-validate "$work/prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$work/prefix/share/metainfo/$app_id.metainfo.xml"
grep -qx "StartupWMClass=corvane" "$work/prefix/share/applications/$app_id.desktop" ||
  fail "the desktop entry must name the window's class"

echo "== cpack"
cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail cpack; }
app_deb=$(ls "$work"/packages/corvane_*.deb)
devserver_deb=$(ls "$work"/packages/corvane-devserver_*.deb)

expect_contents() {
  local deb=$1
  shift
  local listing
  listing=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
  for path in "$@"; do
    grep -qx "./$path" <<<"$listing" || fail "$(basename "$deb") lacks $path"
  done
}
icons=()
for size in 16 22 24 32 48 64 128 256 512; do icons+=("usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"); done
expect_contents "$app_deb" usr/bin/corvane "usr/share/applications/$app_id.desktop" \
  "usr/share/metainfo/$app_id.metainfo.xml" "usr/share/icons/hicolor/scalable/apps/$app_id.svg" "${icons[@]}" \
  usr/share/corvane/.env usr/share/man/man1/corvane.1.gz usr/share/doc/corvane/copyright \
  usr/share/doc/corvane/changelog.gz usr/share/corvane/translations/corvane_de.qm \
  usr/share/corvane/translations/corvane_fr.qm
expect_contents "$devserver_deb" usr/bin/corvane-devserver usr/share/man/man1/corvane-devserver.1.gz \
  usr/share/doc/corvane-devserver/copyright usr/share/doc/corvane-devserver/changelog.gz
depends=$(dpkg-deb -f "$app_deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "corvane's dependencies were not computed from its binary: $depends"
[[ $(dpkg-deb -f "$app_deb" Recommends) == *gnome-keyring* ]] || fail "corvane must recommend gnome-keyring"

echo "== lintian"
lintian --tag-display-limit 0 "$app_deb" "$devserver_deb" 2>&1 | tee "$work/lintian.log" || true
if grep -q '^E:' "$work/lintian.log"; then fail "lintian reports errors"; fi

echo "== the unpacked application"
root=$work/root
dpkg-deb -x "$app_deb" "$root"
dpkg-deb -x "$devserver_deb" "$root"
"$(dirname "$0")/../toolchain/check_hardening.sh" "$root/usr/bin/corvane" "$root/usr/bin/corvane-devserver" ||
  fail "the packaged programs lack the distribution's hardening"
exec {server}< <(exec "$root/usr/bin/corvane-devserver" --port 0 --db "$work/devserver.sqlite" --reset)
devserver_pid=$!
port=""
while IFS= read -r -t 30 -u "$server" line; do
  if [[ $line =~ listening\ on\ 127\.0\.0\.1:([0-9]+) ]]; then
    port=${BASH_REMATCH[1]}
    break
  fi
done
[[ -n $port ]] || fail "the packaged development backend did not start"
# The user's copy of .env overrides the package's system default.
mkdir -p "$work/data/corvane" "$work/runtime"
chmod 700 "$work/runtime"
printf 'AUTH_API_URL=http://127.0.0.1:%s\nUSER_API_URL=http://127.0.0.1:%s\nUPDATE_FEED_URL=http://127.0.0.1:%s/appcast.xml\n' \
  "$port" "$port" "$port" >"$work/data/corvane/.env"
output=$(XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$root/usr/share" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=offscreen CORVANE_EXIT_AFTER_FIRST_PAINT_OF=loginPage \
  timeout 60 "$root/usr/bin/corvane" 2>&1) || { echo "$output"; fail "the unpacked application did not reach its login page"; }
grep -q "first paint of loginPage done" <<<"$output" || { echo "$output"; fail "no login page"; }
grep -q "Start-up failed" <<<"$output" && { echo "$output"; fail "start-up failed"; }
# Its first request, the update check, went to the backend the user's .env names.
asked=""
while IFS= read -r -t 5 -u "$server" line; do
  [[ $line == *"/appcast.xml"* ]] && { asked=1; break; }
done
[[ -n $asked ]] || fail "the unpacked application never asked the development backend for its update feed"
echo "packages: OK"
