#!/usr/bin/env bash
# Installs the build and test dependencies, fetches the icon fonts and builds the given targets, or
# everything when none is given: scripts/setup.sh [TARGET...]
# Idempotent and unattended; run as root or as a user with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
  build-essential cmake ninja-build pkg-config ccache mold
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libspdlog-dev nlohmann-json3-dev libsimdjson-dev
  libgtest-dev libgmock-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsodium-dev libsqlite3-dev libssl-dev zlib1g-dev
  dbus dbus-x11 gnome-keyring libsecret-tools openssl
  xvfb xauth fonts-dejavu-core ca-certificates at-spi2-core python3-pyatspi
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  librsvg2-bin python3-fonttools dpkg-dev desktop-file-utils appstream lintian devscripts
)
# The relay bench puts nginx in front of the development backend; the keyboard day drives the
# program through a window manager.
[[ " $* " == *" benchmarks "* ]] && packages+=(nginx openbox xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

fonts=third_party/fontawesome
if [ ! -f "$fonts/fa-solid-900.ttf" ]; then
  tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent @fortawesome/fontawesome-free@6.7.2 >/dev/null)
  mkdir -p "$fonts"
  tar -xzf "$tmp"/fortawesome-fontawesome-free-6.7.2.tgz -C "$tmp"
  cp "$tmp"/package/webfonts/fa-{brands-400,solid-900}.ttf "$tmp"/package/LICENSE.txt "$fonts"/
  rm -rf "$tmp"
fi

# CORVANE_SANITIZE=1: a separate build, every program with AddressSanitizer and UBSan, each stopping
# at its first report; the tests get more time, as instrumented code runs slower.
build=build
options=()
if [ -n "${CORVANE_SANITIZE:-}" ]; then
  build=build-sanitize
  sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  options=("-DCMAKE_CXX_FLAGS=$sanitizers" "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers" -DCORVANE_TEST_TIMEOUT=600
           -DCORVANE_WINDOW_READING_ROUNDS=30)
fi
# Ninja for a new build folder: it starts a test's compiles before the libraries it links are linked.
[ -f "$build/CMakeCache.txt" ] || options+=(-G Ninja)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$build" -j2 ${1:+--target "$@"}
