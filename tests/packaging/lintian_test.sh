#!/bin/sh
# Builds the .deb from the build folder with cpack and has lintian check it
# against Debian's policy with every tag shown, the pedantic and the
# experimental ones too: any tag fails.
#
#   lintian_test.sh CPACK LINTIAN BUILD_DIR SCRATCH_DIR
set -eu
cpack=$1 lintian=$2 build=$3 scratch=$4
. "$(dirname "$0")/make_package.sh"
make_package "$cpack" DEB "$build" "$scratch"

# Run as root it warns that it should not be, on standard error; the tags
# come on standard output.
status=0
"$lintian" --pedantic -I -E "$scratch"/tarquil_*.deb >"$scratch/tags" 2>"$scratch/errors" || status=$?
if [ "$status" -ne 0 ] || [ -s "$scratch/tags" ]; then
  cat "$scratch/tags" "$scratch/errors"
  echo "lintian: status $status"
  exit 1
fi
