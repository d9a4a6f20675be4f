#!/bin/sh
# Builds the tool alone (no test dependency) in build-tool/ and turns the
# sample file into a C function, build-tool/logo.c. Installs the Debian
# packages the build needs when they are missing.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
need_packages $packages_build

cmake -S . -B build-tool -DTARQUIL_TESTS=OFF
cmake --build build-tool
# Removed first, so the tool never stops to ask about replacing it.
rm -f build-tool/logo.c
build-tool/front/tarquil samples/logo.bin build-tool/logo.c LOGO /C
echo "Built build-tool/front/tarquil; wrote build-tool/logo.c"
