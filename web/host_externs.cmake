# Writes the Closure Compiler externs that keep the names the web host's JavaScript shares with
# the page: every word of its sources (the `host` object's methods, the fields of the events it
# returns, the keys of what it hands over). Closure renames every property it is not told of,
# and the page, which Closure never sees, calls and answers by the names as written. Taking
# the names from the sources keeps a new call of the host working without a list to update;
# the words of the C++ code come along too, which costs the glue nothing measurable.
#   cmake -DOUTPUT=file "-DSOURCES=a.cpp;b.cpp" -P host_externs.cmake
set(names)
foreach(source ${SOURCES})
  file(READ ${source} text)
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" found "${text}")
  list(APPEND names ${found})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(externs "/** @externs */\nvar KelvoraWebHost;\n")
foreach(name ${names})
  string(APPEND externs "KelvoraWebHost.${name};\n")
endforeach()
file(WRITE ${OUTPUT} "${externs}")
