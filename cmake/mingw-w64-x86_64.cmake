# Cross-build for 64-bit Windows with Debian's mingw-w64 (the POSIX-thread flavour, which C++
# threads need). The libraries Debian does not ship for mingw come from scripts/build-windows-deps;
# its prefix is LUMI_WINDOWS_DEPS (cache variable or environment).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LUMI_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${LUMI_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMI_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMI_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${LUMI_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${LUMI_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT LUMI_WINDOWS_DEPS AND DEFINED ENV{LUMI_WINDOWS_DEPS})
  set(LUMI_WINDOWS_DEPS "$ENV{LUMI_WINDOWS_DEPS}")
endif()
set(LUMI_WINDOWS_DEPS "${LUMI_WINDOWS_DEPS}" CACHE PATH "Prefix of the cross-built dependencies")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMI_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${LUMI_MINGW_TRIPLE})
if(LUMI_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${LUMI_WINDOWS_DEPS}")
  # pkg-config sees only the cross-built libraries and mingw's zlib, never the host's.
  set(ENV{PKG_CONFIG_LIBDIR} "${LUMI_WINDOWS_DEPS}/lib/pkgconfig:/usr/${LUMI_MINGW_TRIPLE}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools run under Wine when CMake needs to run one.
find_program(LUMI_WINE wine)
if(LUMI_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${LUMI_WINE}")
endif()
