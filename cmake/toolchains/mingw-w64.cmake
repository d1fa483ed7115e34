# What the two MinGW-w64 toolchain files share.  The including file sets
# CMAKE_SYSTEM_PROCESSOR and ANGULOS_MINGW_TRIPLET first.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: GCC 12's win32 one has no std::mutex, which
# GoogleTest needs.  Its winpthread is linked statically like the rest.
set(CMAKE_C_COMPILER ${ANGULOS_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ANGULOS_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ANGULOS_MINGW_TRIPLET}-windres)

# Headers and libraries come from the cross sysroot only, never from the
# Linux host; host programs (python3, the shell) are still found.
set(CMAKE_FIND_ROOT_PATH /usr/${ANGULOS_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The .exe files have to run on a Windows machine that has none of the
# MinGW DLLs: libstdc++, libgcc and (for the posix thread model)
# winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
