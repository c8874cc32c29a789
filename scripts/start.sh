#!/usr/bin/env bash
# Sets everything up, builds Quavel's programs (not its tests) and starts it. The build is the
# Release build that scripts/run-tests.sh tests, in the same folder, so the tests later build only
# what is missing; warnings stop it only when run-tests.sh has made them errors there
# (QUAVEL_WERROR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "${QUAVEL_JOBS:-2}" --target quavel_programs
exec build/shell/quavel "$@"
