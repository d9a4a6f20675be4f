#!/bin/sh
# Configures and builds the tree twice, in two fresh build folders with paths
# of different lengths, makes the packages in each with cpack and compares
# them byte for byte.
#
#   reproducible_test.sh CMAKE CPACK SOURCE_DIR SCRATCH_DIR CONFIGURE_OPTION...
set -eu
cmake=$1 cpack=$2 source=$3 scratch=$4
shift 4
. "$(dirname "$0")/build_and_compare.sh"
rm -rf "$scratch"
mkdir -p "$scratch"
for tree in one another-build-folder; do
  build_and_pack "$cmake" "$cpack" "$source" "$scratch/$tree" "$@"
done
same_packages "$scratch/one" "$scratch/another-build-folder"
