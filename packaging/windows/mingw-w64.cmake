# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread needs): cmake -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw-w64.cmake.
# MORVAX_WINDOWS_DEPS names the folder of the static SDL2, zlib and libpng built for it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MORVAX_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MORVAX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVAX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVAX_MINGW}-windres)
set(CMAKE_AR ${MORVAX_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MORVAX_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Found only in the compiler's own folder and the deps folder, never among the host's libraries.
set(CMAKE_FIND_ROOT_PATH /usr/${MORVAX_MINGW})
if(MORVAX_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${MORVAX_WINDOWS_DEPS})
  list(APPEND CMAKE_PREFIX_PATH ${MORVAX_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The deps are found by their pkg-config files, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${MORVAX_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Keep the variable in try_compile's projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVAX_WINDOWS_DEPS)
