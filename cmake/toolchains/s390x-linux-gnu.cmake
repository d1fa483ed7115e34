# 64-bit IBM Z (s390x) Linux with Debian's g++-s390x-linux-gnu, its tests
# under qemu-s390x.  Use with
#   cmake --preset s390x        (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
# The one big-endian CPU of the suite: the core's bit views of its values
# (the software Extended's fields, the Doubles it reads and writes) must
# not depend on the byte order.  long double has 113 bits here, so the
# core takes the software Extended.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(ANGULOS_CROSS_TRIPLET s390x-linux-gnu)
set(ANGULOS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
