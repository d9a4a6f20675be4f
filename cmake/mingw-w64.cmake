# Cross build for 64-bit Windows with MinGW-w64 (Debian's posix-thread
# compilers), tests run under Wine:
#   cmake -S . -B build-win --toolchain cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One executable with no runtime DLL of the compiler's beside it, and 64-bit
# file offsets everywhere (MinGW's off_t is 32 bits otherwise).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")

# Every test process runs in a console of its own: Wine gives none to a
# process whose standard handles are pipes, as they are under CTest.
# Started with the 64-bit loader itself: once wine32 is installed beside it,
# plain `wine` is the 32-bit one.
find_program(TARQUIL_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TARQUIL_WINE NAMES wine64 wine)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${TARQUIL_WINE} "${CMAKE_BINARY_DIR}/tests/support/pseudo_console_host.exe" --)
# GoogleTest's test lists are asked for when CTest runs, not during the
# build, so that building starts no Wine process.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
