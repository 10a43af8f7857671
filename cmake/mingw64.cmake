# Cross build for 64-bit Windows with Debian's MinGW-w64 (the -posix compilers, whose
# std::thread and std::mutex work). Used for Lotwright's Windows build and by
# scripts/build-qt-mingw for the Qt it links.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LOTWRIGHT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LOTWRIGHT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LOTWRIGHT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LOTWRIGHT_MINGW_TRIPLE}-windres)
set(CMAKE_STRIP ${LOTWRIGHT_MINGW_TRIPLE}-strip)

# Look for libraries and headers only in the MinGW sysroot and in the Qt built for it
# (CMAKE_PREFIX_PATH); programs such as moc come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${LOTWRIGHT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
