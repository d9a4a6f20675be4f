#!/bin/sh
# Every product header compiles alone, first in its file, with one
# compiler: what it names, it includes. A header for one platform
# (..._posix.h, ..._win32.h) is compiled only by that platform's compiler.
# Headers are found by searching the folders, their subfolders too, so a
# new one is covered as it comes.
#
#   each_header_alone_test.sh SOURCE_DIR SCRATCH_DIR posix|win32 COMPILER [FLAG...]
set -eu
source=$1 scratch=$2 platform=$3 compiler=$4
shift 4
case $platform in
  posix) other=win32 ;;
  win32) other=posix ;;
  *) echo "no such platform: $platform (posix, win32)" >&2; exit 2 ;;
esac
rm -rf "$scratch"
mkdir -p "$scratch"
status=0
count=0
for name in $(cd "$source" && find console files front generator -name '*.h' | sort); do
  case $name in *_"$other".h) continue ;; esac
  count=$((count + 1))
  # Through a file that includes it and nothing else, as a source file would.
  unit=$scratch/$(echo "$name" | tr / _).cpp
  echo "#include \"$name\"" >"$unit"
  if ! "$compiler" "$@" -fsyntax-only "$unit" >"$unit.log" 2>&1; then
    echo "$name does not compile alone with $compiler:"
    cat "$unit.log"
    status=1
  fi
done
[ "$count" -gt 0 ] || { echo "no header found under $source"; exit 1; }
echo "$count headers, each alone, with $compiler"
exit $status
