# Sourced by the scripts: the Debian packages each task needs, and the one
# function that makes sure they are there. Only missing packages are
# installed; without root it stops and prints the apt-get line to run.

# Building the tool.
packages_build="cmake g++ make"
# The Linux test suite.
packages_test="gcc clang pkg-config libgtest-dev libgmock-dev googletest libvterm-dev xxd mandoc strace"
# The Windows builds (32-bit and 64-bit, win32 thread model) and their
# tests under Wine of each bit width; wine32 comes from the i386
# architecture (need_i386_architecture).
packages_windows="g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 wine wine64 wine32:i386"
# The fuzz targets (clang's libFuzzer and sanitizer runtimes).
packages_fuzz="clang libclang-rt-14-dev"

# need_packages PACKAGE...: installs the ones that are missing.
need_packages() {
  missing=""
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages:$missing" >&2
    echo "Install them as root with:" >&2
    echo "  apt-get install --no-install-recommends$missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing
}

# need_i386_architecture: lets dpkg install i386 packages (wine32:i386), as
# root; a later need_packages updates the package lists. Without root it
# stops and prints the command to run.
need_i386_architecture() {
  dpkg --print-foreign-architectures | grep -qx i386 && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "The i386 architecture is not enabled (needed for wine32:i386)." >&2
    echo "Enable it as root with:" >&2
    echo "  dpkg --add-architecture i386" >&2
    exit 1
  fi
  dpkg --add-architecture i386
}
