#!/bin/sh
# Whole runs of tarquil.exe under Wine, with no console (so no screen work),
# on a 65520-byte input and on an empty one, beside Wine running an empty
# program: the mean wall time of each, in rounds that alternate. WINE is
# the loader of the build's bit width (/usr/lib/wine/wine or wine64).
#
#   wine_run_time.sh WINE TARQUIL_EXE EMPTY_EXE [RUNS]
set -eu
wine=$1
tool=$2
empty=$3
runs=${4:-20}

work=$(mktemp -d "${TMPDIR:-/tmp}/tarquil-wine-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 65520 /dev/urandom >full.bin
: >empty.bin
# The first start of a prefix is slow; it is not what is measured.
"$wine" "$empty" </dev/null >/dev/null 2>&1

# mean_ms COMMAND...: mean wall time of RUNS runs, the output removed
# before each so that the tool never asks about it.
mean_ms() {
  start=$(date +%s%N)
  i=0
  while [ "$i" -lt "$runs" ]; do
    rm -f out.c
    "$@" </dev/null >/dev/null 2>&1 || true
    i=$((i + 1))
  done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%8.1f", ns / n / 1e6 }'
}

echo "Whole runs under Wine, no console: mean wall time (ms) of $runs runs"
printf '%-40s %8s %8s\n' "" round1 round2
for label in "tarquil.exe, 65520-byte input" "tarquil.exe, empty input" "empty program"; do
  printf '%-40s' "$label"
  for round in 1 2; do
    case $label in
      *65520*) mean_ms "$wine" "$tool" full.bin out.c LOGO /C ;;
      *empty\ input) mean_ms "$wine" "$tool" empty.bin out.c LOGO /C ;;
      *) mean_ms "$wine" "$empty" ;;
    esac
    printf ' '
  done
  echo
done
