#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer (benchmarks included, not run) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/debug-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPERU_SANITIZE=ON
cmake --build build/debug-asan

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/debug-asan --output-on-failure -j "$(nproc)" "$@"
