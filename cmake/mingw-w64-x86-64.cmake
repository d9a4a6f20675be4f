# Cross build for 64-bit Windows (x86-64) with MinGW-w64, tests run under
# the 64-bit Wine:
#   cmake -S . -B build-win64 --toolchain cmake/mingw-w64-x86-64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TARQUIL_MINGW_TRIPLET x86_64-w64-mingw32)
# Started with the 64-bit loader itself: once wine32 is installed beside it,
# plain `wine` is the 32-bit one.
set(TARQUIL_WINE_LOADER wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
