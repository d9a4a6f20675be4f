#!/bin/sh
# Configures and builds the tree twice, in two fresh build folders with paths
# of different lengths, makes the packages in each with cpack and compares
# them byte for byte.
#
#   reproducible_test.sh CMAKE CPACK SOURCE_DIR SCRATCH_DIR CONFIGURE_OPTION...
set -eu
cmake=$1 cpack=$2 source=$3 scratch=$4
shift 4
rm -rf "$scratch"
mkdir -p "$scratch"
for tree in one another-build-folder; do
  dir=$scratch/$tree
  if ! { "$cmake" -S "$source" -B "$dir" -DTARQUIL_TESTS=OFF "$@" &&
         "$cmake" --build "$dir" -j 3 &&
         (cd "$dir" && "$cpack"); } >"$scratch/$tree.log" 2>&1; then
    cat "$scratch/$tree.log"
    exit 1
  fi
done

packages=$(cd "$scratch/one" && ls -- *.deb *.tar.gz *.zip 2>/dev/null || true)
[ -n "$packages" ] || { echo "cpack made no package"; exit 1; }
status=0
for package in $packages; do
  if cmp "$scratch/one/$package" "$scratch/another-build-folder/$package"; then
    echo "$package: the same in both"
  else
    status=1
  fi
done
exit $status
