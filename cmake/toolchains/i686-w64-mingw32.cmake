# 32-bit Windows with Debian's g++-mingw-w64-i686.  Use with
#   cmake --preset win32      (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ANGULOS_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# The conversions round every Double step to binary64.  A 32-bit compiler
# would otherwise do Double arithmetic on the x87 unit, which the program
# runs at 64-bit precision for its Extended steps: each Double result would
# first be rounded to 64 bits and only later, when stored, to 53, a double
# rounding that changes the last bit now and then, and the texts with it.
# SSE2 arithmetic rounds to binary64 once, as x86-64 does; Extended stays
# on the x87 unit.  Windows hands callbacks such as the window procedure a
# stack aligned to 4 bytes only, so SSE spill slots need realigning.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
