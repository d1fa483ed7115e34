# What the Linux cross toolchain files share: Debian's cross compilers
# for ANGULOS_CROSS_TRIPLET, their sysroot, and qemu-user to run the test
# programs there.  The including file sets CMAKE_SYSTEM_PROCESSOR,
# ANGULOS_CROSS_TRIPLET and ANGULOS_QEMU first.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${ANGULOS_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ANGULOS_CROSS_TRIPLET}-g++)

# Headers and libraries come from the cross sysroot only, never from the
# host; host programs (python3, the shell, qemu) are still found.
set(ANGULOS_CROSS_SYSROOT /usr/${ANGULOS_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${ANGULOS_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs every test program (and GoogleTest's discovery) through the
# user-mode emulator, with the target's dynamic loader and libraries taken
# from the sysroot.
find_program(ANGULOS_QEMU_PROGRAM ${ANGULOS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ANGULOS_QEMU_PROGRAM} -L ${ANGULOS_CROSS_SYSROOT})
