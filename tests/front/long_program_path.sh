#!/bin/sh
# long_program_path.sh WINE PROBE: the argument vector's entry 0 is the
# program's whole path where that path is longer than the 260 characters of
# MAX_PATH. A Windows process cannot start such a program under Wine (its
# CreateProcess stops at MAX_PATH), so Wine's own loader starts the probe
# from a deep folder; the working directory stays short, where the probe
# writes words.txt.
set -eu
wine=$1
probe=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tarquil-long-path-XXXXXX")
trap 'rm -rf "$work"' EXIT
folder=$work
for letter in a b c d e f; do
  folder=$folder/$(printf "%050d" 0 | tr 0 "$letter")
done
mkdir -p "$folder"
cp "$probe" "$folder/probe.exe"
cd "$work"
"$wine" "$folder/probe.exe" x
# Wine shows the root of the Unix file system as drive Z:.
path="Z:$(printf '%s' "$folder/probe.exe" | tr / '\\')"
if [ ${#path} -le 300 ]; then
  echo "the path is only ${#path} characters long" >&2
  exit 1
fi
printf '2\0%s\0x\0' "$path" >expected.txt
if ! cmp -s words.txt expected.txt; then
  echo "entry 0 is not the whole path ${#path} characters long:" >&2
  tr '\0' '\n' <words.txt >&2
  exit 1
fi
