#!/bin/sh
# The start-up bench's C baseline must make the tool's own system calls:
# both run under strace on an empty input with no terminal (C form), and
# their calls after the dynamic loader's, each as its name, its descriptor
# or path and, for reads and writes, its byte count, must be the same list.
# A difference is shown as a diff from the baseline's list to the tool's.
# And the tool takes over each signal it handles in one call that also
# returns the old action: at most 60 rt_sigaction calls in the whole run
# (asking each action before setting it took 109).
#
#   startup_calls_test.sh STRACE TOOL BASELINE SCRATCH_DIR
set -eu
strace=$1 tool=$2 baseline=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"
: >empty

# calls PROGRAM NAME: PROGRAM's calls on the empty input, listed in NAME.
calls() {
  rm -f empty.c
  # setsid: no controlling terminal, as the bench runs it.
  setsid -w "$strace" -o "$2.trace" "$1" empty empty.c LOGO /C </dev/null >/dev/null 2>&1 ||
    { echo "$1 failed: $?"; cat "$2.trace"; exit 1; }
  awk '
    # The loader maps the C library and readies the process before main.
    function loader(name, line) {
      if (name == "openat") return line ~ /"[^"]*\.so[^"]*"/
      if (name == "newfstatat") return line ~ /^newfstatat\([0-9]+, "",/
      return name ~ /^(execve|brk|mmap|munmap|mprotect|access|arch_prctl|set_tid_address|set_robust_list|rseq|prlimit64|getrandom|read|pread64|close)$/
    }
    /^\+\+\+ / { next }
    {
      name = $0
      sub(/\(.*/, "", name)
      if (prefix_done == 0 && loader(name, $0)) next
      prefix_done = 1
      call = $0
      result = call
      sub(/.*\) += /, "", result)
      sub(/\) += .*$/, "", call)
      args = substr(call, length(name) + 2)
      n = split(args, arg, ", ")
      shown = arg[1]
      if (name ~ /at$/ && n > 1) shown = shown ", " arg[2]
      if (name ~ /^(read|write|pread64)$/) shown = shown ", " arg[n]
      if (result ~ /^-1 /) { sub(/ \(.*/, "", result); shown = shown ") = " result } else shown = shown ")"
      print name "(" shown
    }' "$2.trace" >"$2"
}
calls "$baseline" baseline.calls
calls "$tool" tool.calls
if ! diff -u baseline.calls tool.calls; then
  echo "bench/generator/startup_baseline.c no longer makes the tool's calls: make it follow the diff above"
  exit 1
fi
signal_calls=$(grep -c '^rt_sigaction(' tool.calls.trace || true)
if [ "$signal_calls" -gt 60 ]; then
  echo "the tool made $signal_calls rt_sigaction calls, more than 60:"
  grep '^rt_sigaction(' tool.calls.trace
  exit 1
fi
echo "$(wc -l <tool.calls) calls, the same in both; $signal_calls of them rt_sigaction"
