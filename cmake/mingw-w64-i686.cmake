# Cross build for 32-bit Windows (i686) with MinGW-w64, tests run under the
# 32-bit Wine (Debian's wine32:i386):
#   cmake -S . -B build-win32 --toolchain cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARQUIL_MINGW_TRIPLET i686-w64-mingw32)
set(TARQUIL_WINE_LOADER wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
