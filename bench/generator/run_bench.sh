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
repeats=100
rounds=9

work=$(mktemp -d "${TMPDIR:-/tmp}/tarquil-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

head -c 65520 /dev/urandom >"$work/in65520"
head -c 65521 /dev/urandom >"$work/in65521"
cp "$work/in65520" "$work/huge"
truncate -s 100G "$work/huge"

echo "Whole processes, $runs runs each: wall time (median, least) and"
echo "processor time (median) in ms, peak resident memory in KiB"
printf '%-34s %9s %9s %9s %9s\n' "" wall least cpu peak
row() {
  label=$1
  shift
  set -- $("$measure" "$runs" "$@")
  printf '%-34s %9s %9s %9s %9s\n' "$label" "$1" "$2" "$3" "$4"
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
echo "Inside one process: median wall and processor time of one conversion"
echo "(us), in $rounds alternating rounds of $repeats, the median round shown"
printf '%-40s %9s %9s %9s %9s %6s %6s\n' "" wall cpu "wall'" "cpu'" wall cpu
median_of() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
compare() {
  label=$1 left=$2 right=$3 form=$4 linput=$5 rinput=$6
  lw= lc= rw= rc=
  i=0
  while [ $i -lt $rounds ]; do
    set -- $("$left" "$linput" "$work/out" LOGO "$form" "$repeats")
    lw="$lw $1" lc="$lc $2"
    set -- $("$right" "$rinput" "$work/out" LOGO "$form" "$repeats")
    rw="$rw $1" rc="$rc $2"
    i=$((i + 1))
  done
  lw=$(echo $lw | median_of) lc=$(echo $lc | median_of)
  rw=$(echo $rw | median_of) rc=$(echo $rc | median_of)
  printf '%-40s %9s %9s %9s %9s %6s %6s\n' "$label" "$lw" "$lc" "$rw" "$rc" "$(ratio "$lw" "$rw")" "$(ratio "$lc" "$rc")"
}
for form in CLP ASM C; do
  compare "$form: generator, baseline I/O (')" "$generate" "$baseline" "$form" "$work/in65520" "$work/in65520"
done
compare "ASM: 100 GiB sparse, 65521 bytes (')" "$generate" "$generate" ASM "$work/huge" "$work/in65521"
