# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads variant, which
# std::thread and std::mutex need). Programs are linked statically, so no MinGW DLL has to be
# found beside them, under Wine or on Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUORSEC_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORSEC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORSEC_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORSEC_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUORSEC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests discovered at build time run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine64 CACHE STRING "Runs the built programs")
# pkg-config looks only among the MinGW-w64 libraries, never at the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_FIND_ROOT_PATH}/lib/pkgconfig)
