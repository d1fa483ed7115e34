# 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu, its tests under
# qemu-aarch64.  Use with
#   cmake --preset aarch64      (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
# long double has 113 bits here, so the core takes the software Extended.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ANGULOS_CROSS_TRIPLET aarch64-linux-gnu)
set(ANGULOS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
