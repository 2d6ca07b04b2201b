#!/usr/bin/env bash
# Builds the Debian packages corvane and corvane-devserver into dist/: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh corvane corvane-devserver corvane_install_files
mkdir -p dist
cpack --config build/CPackConfig.cmake -B build/packages
cp build/packages/*.deb dist/
ls -1 dist/*.deb
