#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPERU_BUILD_TESTS=OFF
cmake --build build/release

program=build/release/olvera23
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Built the libraries and benchmarks in build/release; the program itself does not exist yet."
