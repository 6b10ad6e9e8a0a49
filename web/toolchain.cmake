# Settings of the web build that must hold before any target is made.

# Linking runs the toolchain's JavaScript tools, which need acorn from the system's modules.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_C_LINKER_LAUNCHER})
# Compiled for size and optimized as one at the link (the program with the C and C++ libraries:
# what is inlined or dropped across files): the program a tenth smaller gzipped than per-file -O2.
# The program is one module that nothing links against, so its classes are all in sight at the
# link, which may then call a virtual function directly where only one can be called.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG -flto -fwhole-program-vtables -fvisibility=hidden")
set(KELVORA_DESKTOP OFF)
