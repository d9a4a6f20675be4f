#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer (build-fuzz/) and runs the
# three side by side, each for a fixed time (TARQUIL_FUZZ_SECONDS, 60 by
# default) on a copy of its seed corpus in tests/fuzz/corpus. Any finding
# fails the run; the input that caused it is kept in build-fuzz/findings/.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
need_packages $packages_build $packages_fuzz
seconds=${TARQUIL_FUZZ_SECONDS:-60}
targets="terminal_input console_layer generator"
dir=build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARQUIL_FUZZ=ON -DTARQUIL_TESTS=OFF
cmake --build "$dir" -j "$jobs" --target $(for target in $targets; do echo "fuzz_$target"; done)

# The runs print nothing until they end: say what runs, and for how long.
echo "Running $(for target in $targets; do printf 'fuzz_%s ' "$target"; done)side by side" \
  "for $seconds s (TARQUIL_FUZZ_SECONDS); logs in $dir/logs/"
rm -rf "$dir/corpus" "$dir/findings" "$dir/logs"
mkdir -p "$dir/findings" "$dir/logs"
pids=""
for target in $targets; do
  mkdir -p "$dir/corpus/$target"
  cp tests/fuzz/corpus/"$target"/* "$dir/corpus/$target/"
  # Inputs up to 1024 bytes; the generator's target repeats its data past
  # the 65520-byte limit itself.
  "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$dir/findings/$target-" "$dir/corpus/$target" \
    >"$dir/logs/$target.log" 2>&1 &
  pids="$pids $!"
done

status=0
set -- $targets
for pid in $pids; do
  if wait "$pid"; then
    echo "fuzz_$1: $(grep -E '^stat::number_of_executed_units' "$dir/logs/$1.log" | cut -d' ' -f2) runs, no finding"
  else
    echo "fuzz_$1: FINDING (log $dir/logs/$1.log)" >&2
    tail -n 40 "$dir/logs/$1.log" >&2
    status=1
  fi
  shift
done
exit $status
