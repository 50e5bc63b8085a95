#!/bin/sh
# Builds the fuzz targets with clang in build/fuzz and runs each for a bounded
# time. Usage: fuzz/run.sh [seconds per target, default 60] [target...]
# Without targets every one runs. CMAKE_BUILD_PARALLEL_LEVEL limits the build.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPERU_BUILD_TESTS=OFF -DPERU_BUILD_BENCHMARKS=OFF -DPERU_FUZZ_INSTRUMENT=ON
# Every fuzz_*.cpp in this folder is a target of the same name.
targets=${*:-$(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')}
# shellcheck disable=SC2086
cmake --build "$build" --target $targets
for target in $targets; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 "$corpus"
done
