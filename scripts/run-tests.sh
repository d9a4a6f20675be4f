#!/bin/sh
# Builds the project twice, plain and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite in both; then
# the Windows build and its tests under Wine, and the fuzz targets.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
# Everything the whole command needs, asked for once before anything is
# built; the Windows and fuzz scripts then find theirs installed.
need_packages $packages_build $packages_test $packages_windows $packages_fuzz
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

# TARQUIL_TESTS=ON: a missing test dependency stops the configure, so no
# test is left out unseen.
run() {
  dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run build -DTARQUIL_TESTS=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run build-san -DTARQUIL_SANITIZE=ON -DTARQUIL_TESTS=ON
scripts/run-windows-tests.sh
# The fuzz targets, each for about a minute, failing on any finding.
scripts/run-fuzz.sh
