# Cross-build for 64-bit Windows with Debian's MinGW-w64, POSIX thread model (std::thread, std::mutex), tested
# under Wine: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake ... (scripts/build-windows does it).
#
# Libraries and headers are looked for only in MinGW's own tree and in the Windows dependencies that
# scripts/build-windows builds (libcurl, GoogleTest, the headers lent from Debian): never in /usr/include or
# /usr/lib, which hold Linux builds. MARDENO_DEPS_WINDOWS (environment or cache) moves that prefix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MARDENO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MARDENO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MARDENO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MARDENO_MINGW}-windres)

get_filename_component(_mardeno_raiz "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT MARDENO_DEPS_WINDOWS)
    if(DEFINED ENV{MARDENO_DEPS_WINDOWS})
        set(MARDENO_DEPS_WINDOWS "$ENV{MARDENO_DEPS_WINDOWS}")
    else()
        set(MARDENO_DEPS_WINDOWS "${_mardeno_raiz}/build-windows/deps")
    endif()
endif()
# try_compile projects read this file again without our cache: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MARDENO_DEPS_WINDOWS)

set(CMAKE_FIND_ROOT_PATH /usr/${MARDENO_MINGW} "${MARDENO_DEPS_WINDOWS}")
set(CMAKE_PREFIX_PATH "${MARDENO_DEPS_WINDOWS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The headers lent from Debian (Firebird's, nlohmann's) are system headers on Linux, where -Wall -Wextra leaves
# them alone; here too (-isystem wins over the -I that find_path's result adds).
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${MARDENO_DEPS_WINDOWS}/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${MARDENO_DEPS_WINDOWS}/include")

# Every program stands alone beside Windows' own DLLs: libgcc, libstdc++, winpthread and zlib linked in.
# (-static alone does not stop FindZLIB from naming zlib's import library, libz.dll.a, by its full path.)
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and GoogleTest's discovery run the Windows programs under Wine, in a prefix of the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR "${_mardeno_raiz}/scripts/executar-wine;--prefixo;${CMAKE_BINARY_DIR}/wine")
