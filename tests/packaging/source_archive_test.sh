#!/bin/sh
# Unpacks the tree twice as a source archive unpacks (no history, the files
# of another time in each, paths of different lengths) and builds each
# without SOURCE_DATE_EPOCH: the packages of both must be byte for byte the
# same, and every file packed must carry the date of the changelog's newest
# entry. Then a plain install of one: no lintian override, and its
# install_manifest.txt takes every installed file away again.
#
#   source_archive_test.sh CMAKE CPACK SOURCE_DIR SCRATCH_DIR CONFIGURE_OPTION...
set -eu
cmake=$1 cpack=$2 source=$3 scratch=$4
shift 4
. "$(dirname "$0")/build_and_compare.sh"
unset SOURCE_DATE_EPOCH
TZ=UTC
export TZ
rm -rf "$scratch"
mkdir -p "$scratch"

# The tree as an archive holds it: neither the history nor build folders.
# The scratch folder lies inside the tree's repository, whose history the
# build must not take for its own.
for tree in one another-unpacked-tree; do
  mkdir "$scratch/$tree"
  tar -C "$source" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$scratch/$tree" -xf -
done
find "$scratch/another-unpacked-tree" -exec touch -h -d @1000000000 {} +

for tree in one another-unpacked-tree; do
  build_and_pack "$cmake" "$cpack" "$scratch/$tree" "$scratch/$tree-build" "$@"
done
status=0
same_packages "$scratch/one-build" "$scratch/another-unpacked-tree-build" || status=1

# The changelog's date, as tar and dpkg-deb show a member's time.
entry=$(sed -n 's/^ -- .*  \([A-Z][a-z][a-z], .*\)$/\1/p' "$source/packaging/changelog.in" | head -n 1)
shown=$(date -d "$entry" '+%Y-%m-%d %H:%M')
for package in $packages; do
  case $package in
    *.tar.gz) times=$(tar -tvzf "$scratch/one-build/$package" | awk '{ print $4, $5 }' | sort -u) ;;
    *.deb) times=$(dpkg-deb -c "$scratch/one-build/$package" | awk '{ print $4, $5 }' | sort -u) ;;
    *) continue ;;
  esac
  if [ "$times" != "$shown" ]; then
    echo "$package: files of $times, not of the changelog's $shown"
    status=1
  fi
  case $package in
    *.tar.gz)
      if tar -tzf "$scratch/one-build/$package" | grep -q lintian; then
        echo "$package carries the lintian override"
        status=1
      fi ;;
  esac
done

prefix=$scratch/prefix
"$cmake" --install "$scratch/one-build" --prefix "$prefix" >"$scratch/install.log"
[ -s "$prefix/share/doc/tarquil/copyright" ] || [ -s "$prefix/README.txt" ] || { echo "nothing installed"; exit 1; }
if [ -e "$prefix/share/lintian" ]; then
  echo "a plain install carries the lintian override"
  status=1
fi
xargs rm <"$scratch/one-build/install_manifest.txt"
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || { echo "left after the manifest's files were removed: $left"; status=1; }
exit $status
