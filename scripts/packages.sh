# Sourced by the scripts: the Debian packages each task needs, and the one
# function that makes sure they are there. Only missing packages are
# installed; without root it stops and prints the line to run.

# Building the tool.
packages_build="cmake g++ make"
# The Linux test suite (lintian checks the .deb; NASM and the x86 emulator
# check the objects; the win32-thread MinGW-w64 compilers, which the Windows
# builds use, compile each header alone). Debian's python3-unicorn imports
# distutils without depending on the package that has it, and
# pkg_resources likewise. e2fsprogs makes the ext4 images that the
# replacement's tests mount (as root), which would otherwise be skipped.
packages_test="e2fsprogs gcc clang g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 pkg-config libgtest-dev libgmock-dev googletest libvterm-dev xxd mandoc strace lintian nasm python3-unicorn python3-distutils python3-pkg-resources"
# The Windows builds' tests under Wine of each bit width (their compilers
# are among the test packages); the 32-bit Wine comes from the i386
# architecture.
packages_windows="wine wine64 wine32:i386"
# The fuzz targets (clang's libFuzzer and sanitizer runtimes).
packages_fuzz="clang libclang-rt-14-dev"

# need_packages PACKAGE...: installs the ones that are missing, each asked
# for once. A name may carry an architecture (wine32:i386); one the system
# does not know yet is added first.
need_packages() {
  missing=""
  foreign=""
  for package in "$@"; do
    case " $missing " in *" $package "*) continue ;; esac
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed" && continue
    missing="$missing $package"
    case $package in
      *:*)
        arch=${package##*:}
        if [ "$arch" != "$(dpkg --print-architecture)" ] &&
          ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
          case " $foreign " in *" $arch "*) ;; *) foreign="$foreign $arch" ;; esac
        fi
        ;;
    esac
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    # One command for the whole shell line, so that it runs as root whole
    # behind sudo too: "sudo a && b" would run only a as root.
    line=""
    for arch in $foreign; do
      line="${line}dpkg --add-architecture $arch && "
    done
    line="${line}apt-get update && apt-get install -y --no-install-recommends$missing"
    echo "Missing Debian packages:$missing" >&2
    echo "Install them as root, or behind sudo, with:" >&2
    echo "  sh -c '$line'" >&2
    exit 1
  fi
  for arch in $foreign; do
    dpkg --add-architecture "$arch"
  done
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing
}
