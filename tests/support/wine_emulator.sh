#!/bin/sh
# The Windows builds' emulator: runs a test program under Wine, in a
# console of its own from the pseudo-console host.
#
#   wine_emulator.sh LOADER HOST -- PROGRAM [ARGUMENT...]
#
# CTest lists every test program's tests (--gtest_list_tests) before it
# runs any test, and one listing that fails stops the whole suite. Under
# load Wine now and then breaks a run of its own accord ("wine client
# error:...: write: Bad file descriptor"), so a listing that fails is tried
# again, twice at most, and only the output of the attempt that ended well
# is passed on. Any other run is the program's own: it replaces this shell,
# and its status is its own.
set -u
case " $* " in
  *" --gtest_list_tests "*) ;;
  *) exec "$@" ;;
esac
listing=$(mktemp "${TMPDIR:-/tmp}/tarquil-listing-XXXXXX") || exit 125
trap 'rm -f "$listing"' EXIT
attempt=1
while :; do
  "$@" >"$listing"
  status=$?
  if [ "$status" -eq 0 ] || [ "$attempt" -eq 3 ]; then
    cat "$listing"
    exit "$status"
  fi
  echo "wine_emulator.sh: listing attempt $attempt ended with status $status, trying again: $*" >&2
  attempt=$((attempt + 1))
  sleep 0.5
done
