#!/bin/sh
# The Windows builds' emulator, with a stand-in for Wine's loader that
# breaks its first runs as Wine does now and then: a listing of tests is
# tried again until one ends well, and only that one's output is passed
# on; a test's own run is made once, as the program itself, its failure
# its own.
#
#   wine_emulator_test.sh EMULATOR SCRATCH_DIR
set -eu
emulator=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
loader=$scratch/loader
# loader HOST -- PROGRAM ARGUMENT...: breaks while fewer than $BREAKS runs
# came before it; logs each run with its process id.
cat >"$loader" <<EOF
#!/bin/sh
runs=\$(cat "$scratch/runs" 2>/dev/null || echo 0)
runs=\$((runs + 1))
echo \$runs >"$scratch/runs"
echo "run \$runs pid \$\$" >>"$scratch/log"
echo "partial output of run \$runs"
if [ \$runs -le \$BREAKS ]; then
  echo "wine client error:158: write: Bad file descriptor" >&2
  exit 1
fi
echo "whole output of run \$runs"
exit \${STATUS:-0}
EOF
chmod +x "$loader"
failures=0
# check WHAT BREAKS STATUS EXPECTED_STATUS EXPECTED_RUNS EXPECTED_OUTPUT ARGUMENT...
check() {
  what=$1 breaks=$2 status=$3 expected_status=$4 expected_runs=$5 expected_output=$6
  shift 6
  rm -f "$scratch/runs" "$scratch/log"
  got_status=0
  BREAKS=$breaks STATUS=$status sh "$emulator" "$loader" host.exe -- program.exe "$@" \
    >"$scratch/out" 2>"$scratch/err" || got_status=$?
  got_runs=$(cat "$scratch/runs")
  got_output=$(cat "$scratch/out")
  if [ "$got_status" -ne "$expected_status" ] || [ "$got_runs" -ne "$expected_runs" ] ||
     [ "$got_output" != "$expected_output" ]; then
    echo "$what: status $got_status, $got_runs runs, output '$got_output';" \
         "expected $expected_status, $expected_runs, '$expected_output'"
    cat "$scratch/err"
    failures=$((failures + 1))
  fi
}
check "a listing that ends well at once" 0 0 0 1 \
  "partial output of run 1
whole output of run 1" --gtest_list_tests
# Broken twice: the third attempt's output alone, so that no test is
# listed twice or half.
check "a listing Wine breaks twice" 2 0 0 3 \
  "partial output of run 3
whole output of run 3" --gtest_list_tests --gtest_filter=-Slow.*
check "a listing broken three times fails with the last attempt's output" 3 0 1 3 \
  "partial output of run 3" --gtest_list_tests
check "a test's run that fails is made once" 3 0 1 1 "partial output of run 1" \
  --gtest_filter=Suite.Test
check "a test's status is its own" 0 3 3 1 \
  "partial output of run 1
whole output of run 1" --gtest_filter=Suite.Test

# A test's run replaces the emulator's shell: the program is the process
# CTest started, which its signals and its timeout reach.
rm -f "$scratch/runs" "$scratch/log"
BREAKS=0 sh "$emulator" "$loader" host.exe -- program.exe --gtest_filter=Suite.Test >/dev/null &
started=$!
wait $started
grep -qx "run 1 pid $started" "$scratch/log" || {
  echo "a test's run is not the process started ($started): $(cat "$scratch/log")"
  failures=$((failures + 1))
}
[ "$failures" -eq 0 ]
