# Cross-building the Windows program on Debian with mingw-w64 (scripts/windows):
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=packaging/windows/toolchain.cmake \
#     -DKELVORA_WINDOWS_DEPS=$PWD/build/windows-deps/prefix
#
# KELVORA_WINDOWS_DEPS is the prefix where SDL2 and libpng were built for Windows as static
# libraries. Every program is one static .exe (C and C++ run-times and threads linked in) that
# runs under the emulator set here (Wine) at build time (the font converters) and in ctest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
# The posix thread model: std::thread and std::mutex, which the host's threads use.
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(KELVORA_WINDOWS_DEPS "" CACHE PATH "Prefix of SDL2 and libpng built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${KELVORA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static zlib (mingw's zlib also ships an import library, which would want its DLL).
set(ZLIB_LIBRARY /usr/${triple}/lib/libz.a CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR /usr/${triple}/include CACHE PATH "")

# printf and friends as the C standard has them (not the system run-time's own), so the
# program writes the same bytes as on Linux.
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
# The 8 MiB stack of a Linux main thread (Windows gives 1 MiB): the program keeps whole
# screens in locals.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--stack,8388608")

# A script rather than wine itself, so every run takes the prefix and quiet of the one script.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
