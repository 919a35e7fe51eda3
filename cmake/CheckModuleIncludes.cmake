# Checks that the files of one engine module include only engine modules it may use.
# cmake -DMODULE=<name> -DALLOWED=<a;b> -DMODULES=<all, lowest first> -DROOT=<repo>
#       -DFILES=<file listing the sources, one a line> | -DSOURCES=<a;b>
#       [-DSTAMP=<file touched on success>] -P CheckModuleIncludes.cmake
# Fails with one line per offending include: file, include, the two modules and why.

cmake_minimum_required(VERSION 3.25)

foreach(variable MODULE MODULES ROOT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CheckModuleIncludes: -D${variable}=... is missing")
    endif()
endforeach()

# Lists may also be given comma-separated (handier on a test's command line).
foreach(variable MODULES ALLOWED SOURCES)
    string(REPLACE "," ";" ${variable} "${${variable}}")
endforeach()

list(FIND MODULES "${MODULE}" ownIndex)
if(DEFINED FILES)
    file(STRINGS "${FILES}" files)
else()
    set(files ${SOURCES})
endif()
set(problems "")
foreach(path ${files})
    if(path STREQUAL "")
        continue()
    endif()
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"engine/[^/\"]+/")
    file(RELATIVE_PATH shown "${ROOT}" "${path}")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"(engine/([^/\"]+)/[^\"]*)\".*$" "\\1;\\2" parts "${line}")
        list(GET parts 0 header)
        list(GET parts 1 used)
        if(used STREQUAL MODULE OR used IN_LIST ALLOWED)
            continue()
        endif()
        list(FIND MODULES "${used}" usedIndex)
        if(usedIndex EQUAL -1)
            set(why "'${used}' is not an engine module")
        elseif(usedIndex GREATER ownIndex)
            set(why "'${used}' is above '${MODULE}' in the module order")
        else()
            set(why "'${used}' is not among the modules '${MODULE}' uses")
        endif()
        string(APPEND problems "\n  ${shown} includes \"${header}\": module '${MODULE}' may not use module '${used}' (${why})")
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "Engine module include check failed:${problems}\n"
                        "Move the shared part down into a lower module, or pass it in from above "
                        "(a callback, an interface, a signal); the module order is in engine/CMakeLists.txt.")
endif()
if(DEFINED STAMP)
    file(TOUCH "${STAMP}")
endif()
