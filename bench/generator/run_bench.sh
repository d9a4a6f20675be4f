#!/bin/sh
# Converts a 65520-byte input in each form and prints wall time and peak
# memory beside `xxd -i` and beside a program doing only the same reads and
# writes; then a 100 GiB sparse input against a 65521-byte one.
#
#   run_bench.sh BENCH_GENERATE BENCH_BASELINE BENCH_MEASURE [RUNS]
set -eu
generate=$1
baseline=$2
measure=$3
runs=${4:-200}
repeats=200

work=$(mktemp -d "${TMPDIR:-/tmp}/tarquil-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

head -c 65520 /dev/urandom >"$work/in65520"
head -c 65521 /dev/urandom >"$work/in65521"
cp "$work/in65520" "$work/huge"
truncate -s 100G "$work/huge"

echo "Whole processes, $runs runs each: median and least wall time (ms), peak memory (KiB)"
printf '%-34s %9s %9s %9s\n' "" median least peak
row() {
  label=$1
  shift
  set -- $("$measure" "$runs" "$@")
  printf '%-34s %9s %9s %9s\n' "$label" "$1" "$2" "$3"
}
for form in CLP ASM C; do
  row "generator $form, 65520 bytes" "$generate" "$work/in65520" "$work/out" LOGO "$form"
  row "baseline I/O $form, 65520 bytes" "$baseline" "$work/in65520" "$work/out" LOGO "$form"
done
if command -v xxd >/dev/null 2>&1; then
  row "xxd -i, 65520 bytes" sh -c 'exec xxd -i "$0" >"$1"' "$work/in65520" "$work/out"
  row "sh -c exec true (start-up cost)" sh -c 'exec true'
else
  echo "xxd not found: no xxd figures"
fi
row "generator ASM, 65521 bytes" "$generate" "$work/in65521" "$work/out" LOGO ASM
row "generator ASM, 100 GiB sparse" "$generate" "$work/huge" "$work/out" LOGO ASM

echo
echo "Inside one process, $repeats conversions: median time of one (us)"
for form in CLP ASM C; do
  g=$("$generate" "$work/in65520" "$work/out" LOGO "$form" "$repeats")
  b=$("$baseline" "$work/in65520" "$work/out" LOGO "$form" "$repeats")
  printf '%-4s generator %9s   baseline I/O %9s   ratio %s\n' "$form" "$g" "$b" \
    "$(awk -v g="$g" -v b="$b" 'BEGIN { printf "%.3f", g / b }')"
done
s=$("$generate" "$work/in65521" "$work/out" LOGO ASM "$repeats")
h=$("$generate" "$work/huge" "$work/out" LOGO ASM "$repeats")
printf 'ASM  65521 bytes %9s   100 GiB sparse %9s\n' "$s" "$h"
