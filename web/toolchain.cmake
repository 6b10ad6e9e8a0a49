# Settings of the web build that must hold before any target is made.

# Linking runs the toolchain's JavaScript tools, which need acorn from the system's modules.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_C_LINKER_LAUNCHER})
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(KELVORA_DESKTOP OFF)
