#!/bin/sh
# Converts a 65520-byte input in each form and prints wall time and peak
# memory beside `xxd -i` and beside a program doing only the same reads and
# writes; then a 100 GiB sparse input against a 65521-byte one, and the
# Clipper object against its text; then the tool's calls on the input and
# the output in each form; then the whole tool's start-up on an empty
# input beside a C program making the same system calls and beside
# /bin/true.
#
#   run_bench.sh BENCH_GENERATE BENCH_BASELINE BENCH_MEASURE TARQUIL
#                BENCH_STARTUP_BASELINE [RUNS]
set -eu
generate=$1
baseline=$2
measure=$3
tool=$4
startup=$5
runs=${6:-200}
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
for form in OBJ ASMOBJ; do
  row "generator $form, 65520 bytes" "$generate" "$work/in65520" "$work/out" LOGO "$form"
done
row "generator ASM, 65521 bytes" "$generate" "$work/in65521" "$work/out" LOGO ASM
row "generator ASM, 100 GiB sparse" "$generate" "$work/huge" "$work/out" LOGO ASM

echo
echo "Inside one process: median wall and processor time of one conversion"
echo "(us), in $rounds alternating rounds of $repeats, the median round shown"
printf '%-40s %9s %9s %9s %9s %6s %6s\n' "" wall cpu "wall'" "cpu'" wall cpu
median_of() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# alternate LABEL LEFT RIGHT: runs the shell functions LEFT and RIGHT (each
# prints a wall and a processor time) in $rounds alternating rounds and
# prints the median round of each and their ratios.
alternate() {
  label=$1 left=$2 right=$3
  lw= lc= rw= rc=
  i=0
  while [ $i -lt $rounds ]; do
    set -- $($left)
    lw="$lw $1" lc="$lc $2"
    set -- $($right)
    rw="$rw $1" rc="$rc $2"
    i=$((i + 1))
  done
  lw=$(echo $lw | median_of) lc=$(echo $lc | median_of)
  rw=$(echo $rw | median_of) rc=$(echo $rc | median_of)
  printf '%-40s %9s %9s %9s %9s %6s %6s\n' "$label" "$lw" "$lc" "$rw" "$rc" "$(ratio "$lw" "$rw")" "$(ratio "$lc" "$rc")"
}
left_in_process() { "$lprogram" "$linput" "$work/out" LOGO "$form" "$repeats"; }
right_in_process() { "$rprogram" "$rinput" "$work/out" LOGO "$form" "$repeats"; }
compare() {
  lprogram=$2 rprogram=$3 form=$4 linput=$5 rinput=$6
  alternate "$1" left_in_process right_in_process
}
for form in CLP ASM C; do
  compare "$form: generator, baseline I/O (')" "$generate" "$baseline" "$form" "$work/in65520" "$work/in65520"
done
compare "ASM: 100 GiB sparse, 65521 bytes (')" "$generate" "$generate" ASM "$work/huge" "$work/in65521"
# The Clipper module as an object beside its text, on the same input: the
# object must not be the slower.
object_in_process() { "$generate" "$work/in65520" "$work/out" LOGO OBJ "$repeats"; }
text_in_process() { "$generate" "$work/in65520" "$work/out" LOGO CLP "$repeats"; }
alternate "OBJ, CLP ('), 65520 bytes" object_in_process text_in_process
echo "goal: OBJ at most as slow as CLP (ratios at most 1)"

if command -v strace >/dev/null 2>&1 && command -v setsid >/dev/null 2>&1; then
  echo
  echo "The whole tool's calls on a 65520-byte input and its output, and the"
  echo "output's size (no terminal)"
  printf '%-8s %6s %6s %7s %9s\n' form seeks reads writes bytes
  for form in CLP ASM C OBJ ASMOBJ; do
    rm -f "$work/out.$form"
    setsid -w strace -qq -o "$work/calls" -P "$work/in65520" -P "$work/out.$form" -e trace=lseek,read,write \
      "$tool" "$work/in65520" "$work/out.$form" LOGO "/$form" </dev/null >/dev/null 2>&1
    seeks=$(grep -c '^lseek(' "$work/calls" || true)
    reads=$(grep -c '^read(' "$work/calls" || true)
    writes=$(grep -c '^write(' "$work/calls" || true)
    printf '%-8s %6s %6s %7s %9s\n' "$form" "$seeks" "$reads" "$writes" "$(wc -c <"$work/out.$form")"
  done
  echo "goal: 2 seeks and 4095 reads in every form"
else
  echo "strace or setsid not found: no call counts"
fi

echo
echo "Start-up: the tool on an empty input (C form, no terminal) beside a C"
echo "program making the same system calls and beside /bin/true, in $rounds"
echo "alternating rounds of $runs runs; the median round's median wall and"
echo "processor time (ms)"
printf '%-40s %9s %9s %9s %9s %6s %6s\n' "" wall cpu "wall'" "cpu'" wall cpu
: >"$work/empty"
# The wall and processor time of whole runs of a program on the empty input.
startup_of() {
  set -- $("$measure" "$runs" -r "$work/empty.c" "$1" "$work/empty" "$work/empty.c" LOGO /C)
  echo "$1 $3"
}
tool_startup() { startup_of "$tool"; }
baseline_startup() { startup_of "$startup"; }
alternate "tarquil, C baseline (')" tool_startup baseline_startup
echo "goal: wall at most 1.3 times the C baseline's"
# The floor of any process: a run of /bin/true, which the loader alone
# readies.
true_startup() {
  set -- $("$measure" "$runs" /bin/true)
  echo "$1 $3"
}
alternate "tarquil, /bin/true (')" tool_startup true_startup
