# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads: the win32 variant has no
# std::thread). PELASO_WINDOWS_DEPS names the prefix scripts/windows/build-deps.sh made (OpenSSL,
# curl, GoogleTest, simdjson, and links to the header-only Boost and nlohmann/json); libraries are
# looked for there and in the compiler's own root only, never in the build machine's.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DPELASO_WINDOWS_DEPS=<prefix>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PELASO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELASO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELASO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PELASO_MINGW}-windres)

# try_compile projects read this file again: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELASO_WINDOWS_DEPS)
if(NOT PELASO_WINDOWS_DEPS AND DEFINED ENV{PELASO_WINDOWS_DEPS})
  set(PELASO_WINDOWS_DEPS "$ENV{PELASO_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${PELASO_MINGW} ${PELASO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable per program: no libstdc++, winpthread or libgcc DLLs to ship
# beside it (a missing one makes a program exit 53 before main).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(OPENSSL_USE_STATIC_LIBS TRUE)
set(OPENSSL_ROOT_DIR ${PELASO_WINDOWS_DEPS})
# Boost is header-only here: no BoostConfig.cmake in the prefix, FindBoost reads version.hpp.
set(Boost_NO_SYSTEM_PATHS ON)
set(BOOST_ROOT ${PELASO_WINDOWS_DEPS})
