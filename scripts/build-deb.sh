#!/usr/bin/env bash
# Builds the Debian package quavel_<version>_<arch>.deb from a Release build and checks it
# (scripts/check-deb.sh). The build folder is the one scripts/start.sh and run-tests.sh use,
# so an existing build is reused.
# Usage: scripts/build-deb.sh [BUILD-DIR]   (default build; the package lands in BUILD-DIR/package)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j "${QUAVEL_JOBS:-2}"
# dpkg-shlibdeps (dpkg-dev) works out the library dependencies from the binaries.
(cd "$dir" && cpack -G DEB -B "$PWD/package" >/dev/null)
deb=$(ls -t "$dir"/package/quavel_*.deb | head -n 1)
scripts/check-deb.sh "$deb"
echo "built $deb"
