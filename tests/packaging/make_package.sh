# Sourced by the package tests. make_package CPACK GENERATOR BUILD_DIR
# SCRATCH_DIR: cpack makes the package of GENERATOR from the build folder in
# a fresh SCRATCH_DIR; its output is shown only when it fails.
make_package() {
  rm -rf "$4"
  mkdir -p "$4"
  if ! "$1" --config "$3/CPackConfig.cmake" -G "$2" -B "$4" >"$4/cpack.log" 2>&1; then
    cat "$4/cpack.log"
    exit 1
  fi
}
