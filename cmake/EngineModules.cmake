# Engine modules: one folder under engine/ each, built as one OBJECT library each and linked into the
# one Engine library. engine/CMakeLists.txt declares them lowest first, each with the modules below it
# that its files may include (and, through those, theirs). Every build checks the includes of a
# module's files before compiling them (cmake/CheckModuleIncludes.cmake), so an include of a module
# above, or beside, fails the build with the file, the include and both modules named.

set(KAVI7_ENGINE_MODULE_CHECKER "${CMAKE_CURRENT_LIST_DIR}/CheckModuleIncludes.cmake")

# kavi7_engine_module(<name> [USES <lower modules...>])
function(kavi7_engine_module name)
    cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
    get_property(declared GLOBAL PROPERTY KAVI7_ENGINE_MODULES)
    if(name IN_LIST declared)
        message(FATAL_ERROR "Engine module '${name}' is declared twice in engine/CMakeLists.txt")
    endif()
    set(allowed "")
    foreach(lower ${ARG_USES})
        if(NOT lower IN_LIST declared)
            message(FATAL_ERROR "Engine module '${name}' uses '${lower}', which is not declared before it "
                                "in engine/CMakeLists.txt (a module may only use modules below it)")
        endif()
        get_property(lowerAllowed GLOBAL PROPERTY KAVI7_ENGINE_ALLOWED_${lower})
        list(APPEND allowed ${lower} ${lowerAllowed})
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    set_property(GLOBAL APPEND PROPERTY KAVI7_ENGINE_MODULES ${name})
    set_property(GLOBAL PROPERTY KAVI7_ENGINE_ALLOWED_${name} ${allowed})
endfunction()

# kavi7_engine_library(<target> DEPS <third-party targets...>): the declared modules' OBJECT libraries,
# their include checks and the static library made of them. A declared module without sources is skipped;
# a folder under engine/ that is not declared stops the configure step.
function(kavi7_engine_library target)
    cmake_parse_arguments(ARG "" "" "DEPS;DEFINITIONS" ${ARGN})
    get_property(modules GLOBAL PROPERTY KAVI7_ENGINE_MODULES)
    set(engineDir "${CMAKE_SOURCE_DIR}/engine")
    file(GLOB entries RELATIVE "${engineDir}" "${engineDir}/*")
    foreach(entry ${entries})
        if(IS_DIRECTORY "${engineDir}/${entry}" AND NOT entry IN_LIST modules)
            message(FATAL_ERROR "engine/${entry}/ is not an engine module: declare it in engine/CMakeLists.txt "
                                "(kavi7_engine_module(${entry} USES ...)) at its place in the module order")
        endif()
    endforeach()

    set(objects "")
    set(checks "")
    set(checkDir "${CMAKE_CURRENT_BINARY_DIR}/module-checks")
    foreach(module ${modules})
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${engineDir}/${module}/*.cpp" "${engineDir}/${module}/*.h")
        if(NOT sources)
            continue()
        endif()
        get_property(allowed GLOBAL PROPERTY KAVI7_ENGINE_ALLOWED_${module})
        set(list "${checkDir}/${module}.files")
        set(stamp "${checkDir}/${module}.checked")
        string(REPLACE ";" "\n" lines "${sources}")
        file(CONFIGURE OUTPUT "${list}" CONTENT "${lines}\n")
        add_custom_command(OUTPUT "${stamp}"
            COMMAND "${CMAKE_COMMAND}" "-DMODULE=${module}" "-DALLOWED=${allowed}" "-DMODULES=${modules}"
                    "-DFILES=${list}" "-DROOT=${CMAKE_SOURCE_DIR}" "-DSTAMP=${stamp}"
                    -P "${KAVI7_ENGINE_MODULE_CHECKER}"
            DEPENDS ${sources} "${list}" "${KAVI7_ENGINE_MODULE_CHECKER}"
            COMMENT "Checking the includes of engine module ${module}"
            VERBATIM)
        add_custom_target(${target}.${module}.includes DEPENDS "${stamp}")

        list(APPEND checks ${target}.${module}.includes)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        if(NOT sources)
            continue() # headers only: checked, nothing to compile
        endif()
        add_library(${target}.${module} OBJECT ${sources})
        target_include_directories(${target}.${module} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target}.${module} PUBLIC ${ARG_DEPS})
        target_compile_definitions(${target}.${module} PUBLIC ${ARG_DEFINITIONS})
        add_dependencies(${target}.${module} ${target}.${module}.includes)
        list(APPEND objects $<TARGET_OBJECTS:${target}.${module}>)
    endforeach()

    add_library(${target} STATIC ${objects})
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${target} PUBLIC ${ARG_DEFINITIONS})
    add_dependencies(${target} ${checks})
endfunction()
