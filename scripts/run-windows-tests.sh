#!/bin/sh
# Cross-builds the project for 32-bit and 64-bit Windows with MinGW-w64
# (build-win32/, build-win64/) and runs each build's tests under Wine of
# its own bit width, each test program in a pseudo console of its own.
# Each build has its Wine prefix inside its folder, made by the loader that
# runs in it.
#   scripts/run-windows-tests.sh [win32|win64]...   (both when none named)
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
need_packages $packages_build $packages_test $packages_windows
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

# Wine keeps file names in the locale's character set: names with bytes
# above 127 need a UTF-8 one, and a bare machine may set none.
LC_ALL=C.UTF-8
WINEDEBUG=-all
export LC_ALL WINEDEBUG

# run_suite ARCH TOOLCHAIN LOADER: builds build-ARCH/ and runs its tests
# with WINEARCH=ARCH.
run_suite() (
  dir=build-$1
  loader=$3
  mkdir -p "$dir/wine-prefix-$1"
  WINEPREFIX=$(cd "$dir" && pwd)/wine-prefix-$1
  WINEARCH=$1
  export WINEPREFIX WINEARCH
  # The prefix's server lives until the end, so that every Wine process
  # starts warm; it is ended however the suite ends.
  trap 'wineserver -k 2>/dev/null || true' EXIT
  # A server that runs for the prefix already (one that a killed run left
  # behind) makes -p fail, silently: the suite then uses that one, and a
  # server that cannot start at all stops the first Wine start below.
  wineserver -p ||
    echo "run-windows-tests.sh: wineserver -p failed (a server for $WINEPREFIX runs already?)" >&2
  # The first start makes the prefix; its background processes must not be
  # left holding the build's output pipes.
  "$loader" cmd.exe /c exit >/dev/null 2>&1 </dev/null

  # TARQUIL_TESTS=ON: a missing GoogleTest source stops the configure.
  cmake -S . -B "$dir" --toolchain "cmake/$2" -DTARQUIL_TESTS=ON
  cmake --build "$dir" -j "$jobs"
  start=$(date +%s)
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  echo "Windows tests, $1: $(($(date +%s) - start)) s under $loader"
)

# With no build named, the script runs itself once for each, one after the
# other (side by side they would only share the same cores), so that a
# failing suite does not keep the other from running; it fails when either
# did.
if [ $# -eq 0 ]; then
  status=0
  sh scripts/run-windows-tests.sh win32 || status=1
  sh scripts/run-windows-tests.sh win64 || status=1
  exit $status
fi
for arch in "$@"; do
  case $arch in
    win32) run_suite win32 mingw-w64-i686.cmake /usr/lib/wine/wine ;;
    win64) run_suite win64 mingw-w64-x86-64.cmake /usr/lib/wine/wine64 ;;
    *)
      echo "run-windows-tests.sh: no such build: $arch (win32, win64)" >&2
      exit 2
      ;;
  esac
done
