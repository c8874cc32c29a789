#!/usr/bin/env bash
# Sets everything up, builds Quavel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "${QUAVEL_JOBS:-2}"
if [ -x build/shell/quavel ]; then
  exec build/shell/quavel "$@"
fi
exec build/cli/quavel-convert --help
