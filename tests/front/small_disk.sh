#!/bin/sh
# small_disk.sh PROGRAM [ARGUMENT...]: runs the program (a Windows test
# under Wine) with a tmpfs of 16 KiB mounted on a fresh folder, which it
# finds in TARQUIL_SMALL_DISK in its Z: form (Wine's Z: is the Linux
# root): a disk that fills up long before a whole output fits. Mounting
# takes root; without it the case is skipped, and says why.
set -u
folder=$(mktemp -d "${TMPDIR:-/tmp}/tarquil-small-disk-XXXXXX") || exit 1
if ! mount -t tmpfs -o size=16k,nosuid,nodev tarquil-small-disk "$folder" 2>/dev/null; then
  rmdir "$folder"
  echo "no tmpfs can be mounted here: mounting takes root"
  exit 0
fi
TARQUIL_SMALL_DISK="Z:$(printf '%s' "$folder" | tr / '\\')"
export TARQUIL_SMALL_DISK
"$@"
status=$?
umount -l "$folder"
rmdir "$folder"
exit $status
