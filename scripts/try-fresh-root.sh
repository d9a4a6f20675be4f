#!/bin/sh
# Tries the README's two commands as a newcomer would, on a fresh minimal
# Debian 12 (debootstrap --variant=minbase) in ROOT_DIR, with the last commit
# of this tree copied in. Run as root on a Debian machine with debootstrap.
#
#   scripts/try-fresh-root.sh ROOT_DIR root|user
#
# root: the quick start, then the test command, run by root.
# user: each run by an ordinary user, newcomer: it must print the lines to
# run as root and stop; root runs them, and the command must then pass.
# A ROOT_DIR that exists is taken as made already. TARQUIL_FUZZ_SECONDS is
# handed on (60 by default, as in the test command). Prints each step's time.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 ROOT_DIR root|user" >&2; exit 64; }
root=$1 as=$2
fuzz=${TARQUIL_FUZZ_SECONDS:-60}
tree=$(cd "$(dirname "$0")/.." && pwd)

step_start=0
step() {
  step_start=$(date +%s)
  echo "== $*"
}
step_end() {
  echo "== done in $(($(date +%s) - step_start)) s"
}

if [ ! -d "$root" ]; then
  # The mirror this machine's own apt uses.
  mirror=$(grep -h -E '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null |
    grep -v security | head -n 1 | sed -E 's/^URIs: *//; s/^deb +(\[[^]]*\] +)?//; s/ .*//')
  step "debootstrap --variant=minbase bookworm $root $mirror"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log"; exit 1; }
  step_end
fi

# /proc, and a pseudo-terminal device of the root's own for the tests.
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
trap 'umount "$root/dev/pts"; umount "$root/proc"' EXIT
ln -sf pts/ptmx "$root/dev/ptmx"

if [ "$as" = user ]; then
  home=/home/newcomer
  chroot "$root" id newcomer >/dev/null 2>&1 || chroot "$root" useradd -m newcomer
else
  home=/root
fi
rm -rf "$root$home/tarquil"
mkdir -p "$root$home/tarquil"
git -C "$tree" archive HEAD | tar -x -C "$root$home/tarquil"
[ "$as" = user ] && chroot "$root" chown -R newcomer: "$home/tarquil"

# try COMMAND: runs it in the copy, as root or as newcomer.
try() {
  if [ "$as" = user ]; then
    chroot "$root" su - newcomer -c "cd tarquil && TARQUIL_FUZZ_SECONDS=$fuzz $1"
  else
    chroot "$root" sh -c "cd $home/tarquil && TARQUIL_FUZZ_SECONDS=$fuzz $1"
  fi
}

for command in scripts/quick-start.sh scripts/run-tests.sh; do
  log=$root.$(basename "$command" .sh).$as.log
  step "$command as $as"
  if ! try "$command" >"$log" 2>&1; then
    # The line it asks root to run, indented below "Install them as root, or
    # behind sudo, with:".
    lines=$(sed -n '/^Install them as root, or behind sudo, with:$/,$ s/^  //p' "$log")
    if [ "$as" = root ] || [ -z "$lines" ]; then
      tail -n 40 "$log"
      echo "FAILED (log $log)"
      exit 1
    fi
    echo "$lines"
    step_end
    step "root runs them"
    chroot "$root" env DEBIAN_FRONTEND=noninteractive sh -c "$lines" </dev/null >"$log.apt" 2>&1 ||
      { tail -n 20 "$log.apt"; exit 1; }
    step_end
    step "$command as $as again"
    try "$command" >"$log" 2>&1 || { tail -n 40 "$log"; echo "FAILED (log $log)"; exit 1; }
  fi
  tail -n 3 "$log"
  step_end
done
