# 64-bit Windows with Debian's g++-mingw-w64-x86-64.  Use with
#   cmake --preset win64      (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
# The x86-64 code does Double arithmetic in SSE2 and Extended on the x87
# unit, as on Linux, so the conversions need no flags of their own here.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ANGULOS_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
