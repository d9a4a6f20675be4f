# What both Windows builds share; cmake/mingw-w64-x86-64.cmake and
# cmake/mingw-w64-i686.cmake name the architecture (CMAKE_SYSTEM_PROCESSOR,
# TARQUIL_MINGW_TRIPLET) and the Wine loader under /usr/lib/wine that runs
# its programs (TARQUIL_WINE_LOADER), then include this file.
set(CMAKE_SYSTEM_NAME Windows)

# Debian's win32-thread compilers: the tool uses no threads, and the posix
# model's runtime (winpthreads) imports calls that Windows XP lacks
# (GetTickCount64). GoogleTest builds on Win32 threads of its own.
set(CMAKE_C_COMPILER ${TARQUIL_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TARQUIL_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${TARQUIL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARQUIL_MINGW_TRIPLET})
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
# process whose standard handles are pipes, as they are under CTest. The
# loader is named by its path, so that each build runs under Wine of its
# own bit width whatever `wine` on PATH is. A listing of a program's tests
# that Wine breaks is tried again (tests/support/wine_emulator.sh).
find_program(TARQUIL_WINE NAMES ${TARQUIL_WINE_LOADER} PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TARQUIL_WINE NAMES ${TARQUIL_WINE_LOADER})
set(CMAKE_CROSSCOMPILING_EMULATOR
    sh "${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine_emulator.sh"
    ${TARQUIL_WINE} "${CMAKE_BINARY_DIR}/tests/support/pseudo_console_host.exe" --)
# GoogleTest's test lists are asked for when CTest runs, not during the
# build, so that building starts no Wine process.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
