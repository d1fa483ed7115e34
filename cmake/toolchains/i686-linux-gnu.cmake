# 32-bit x86 Linux with Debian's g++-i686-linux-gnu, its tests under
# qemu-i386.  Use with
#   cmake --preset i686-linux   (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ANGULOS_CROSS_TRIPLET i686-linux-gnu)
set(ANGULOS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# As in the 32-bit Windows build: Double arithmetic on SSE2, rounded to
# binary64 once, as on x86-64, instead of on the x87 unit at 64-bit
# precision and again when stored (a double rounding that changes a last
# bit now and then).  The x87 Extended stays on the x87.  (The Windows
# build's -mstackrealign is for Windows callbacks; Linux keeps the stack
# aligned to 16 bytes.)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
