#!/bin/sh
# Cross-builds the project for Windows with MinGW-w64 (build-win/) and runs
# the Windows tests under Wine, each test program in a pseudo console of its
# own. Wine runs in a private prefix inside the build folder.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
need_packages $packages_build $packages_test $packages_windows
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

dir=build-win
# The prefix is made by the loader that runs in it: the 64-bit one, which
# must be named once wine32 is installed beside it.
wine=wine
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
mkdir -p "$dir/wine-prefix-win64"
WINEPREFIX=$(cd "$dir" && pwd)/wine-prefix-win64
WINEARCH=win64
WINEDEBUG=-all
# Wine keeps file names in the locale's character set: names with bytes
# above 127 need a UTF-8 one, and a bare machine may set none.
LC_ALL=C.UTF-8
export WINEPREFIX WINEARCH WINEDEBUG LC_ALL
# The prefix's server lives until the end, so that every Wine process starts
# warm; it is ended however the script ends.
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p
# The first start makes the prefix; its background processes must not be
# left holding the build's output pipes.
"$wine" cmd.exe /c exit >/dev/null 2>&1 </dev/null

# TARQUIL_TESTS=ON: a missing GoogleTest source stops the configure.
cmake -S . -B "$dir" --toolchain cmake/mingw-w64.cmake -DTARQUIL_TESTS=ON
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
