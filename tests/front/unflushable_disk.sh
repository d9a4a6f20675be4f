#!/bin/sh
# unflushable_disk.sh PROGRAM [ARGUMENT...]: runs the program (a Windows
# test under Wine) with an ext4 file system mounted on a fresh folder, which
# it finds in TARQUIL_UNFLUSHABLE_DISK in its Z: form (Wine's Z: is the
# Linux root). The file system's image lies on a tmpfs far smaller than the
# image: writes land in the page cache and succeed, but a flush cannot put
# a whole output on the disk below and fails, as a failing disk's would.
# Mounting takes root; without it the case is skipped, and says why.
set -u
folder=$(mktemp -d "${TMPDIR:-/tmp}/tarquil-unflushable-XXXXXX") || exit 1
mkdir "$folder/backing" "$folder/disk"
if ! mount -t tmpfs -o size=512k,nosuid,nodev tarquil-unflushable "$folder/backing" 2>/dev/null; then
  rm -r "$folder"
  echo "no disk can be mounted here: mounting takes root"
  exit 0
fi
truncate -s 32M "$folder/backing/image" && mkfs.ext4 -q -F "$folder/backing/image" &&
  mount -o loop "$folder/backing/image" "$folder/disk" || {
  umount -l "$folder/backing"
  rm -r "$folder"
  echo "no disk can be mounted here: no ext4 image on a loop device"
  exit 0
}
TARQUIL_UNFLUSHABLE_DISK="Z:$(printf '%s' "$folder/disk" | tr / '\\')"
export TARQUIL_UNFLUSHABLE_DISK
"$@"
status=$?
umount -l "$folder/disk"
umount -l "$folder/backing"
rm -r "$folder"
exit $status
