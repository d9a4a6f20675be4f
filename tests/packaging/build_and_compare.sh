# Sourced by the tests that build the tree twice.
#
# build_and_pack CMAKE CPACK SOURCE BUILD_DIR CONFIGURE_OPTION...: configures
# and builds SOURCE in BUILD_DIR without tests and makes its packages there;
# the output is shown only when a step fails.
build_and_pack() {
  _cmake=$1 _cpack=$2 _source=$3 _dir=$4
  shift 4
  if ! { "$_cmake" -S "$_source" -B "$_dir" -DTARQUIL_TESTS=OFF "$@" &&
         "$_cmake" --build "$_dir" -j 3 &&
         (cd "$_dir" && "$_cpack"); } >"$_dir.log" 2>&1; then
    cat "$_dir.log"
    exit 1
  fi
}

# same_packages ONE OTHER: every package of build folder ONE is byte for
# byte the one of the same name in OTHER; lists them in $packages.
same_packages() {
  packages=$(cd "$1" && ls -- *.deb *.tar.gz *.zip 2>/dev/null || true)
  [ -n "$packages" ] || { echo "cpack made no package"; exit 1; }
  _same=0
  for _package in $packages; do
    if cmp "$1/$_package" "$2/$_package"; then
      echo "$_package: the same in both"
    else
      _same=1
    fi
  done
  return $_same
}
