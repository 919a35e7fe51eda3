# Helpers shared by the library, test, benchmark and fuzz targets.
# Sources are collected per folder so that adding a file never needs a CMake edit.

# kavi7_use_game_heap(<executable>): the game and its benchmarks allocate through mimalloc instead of
# glibc's malloc. Making or restoring a city creates and frees hundreds of thousands of small objects in
# bursts, and glibc spent a fifth of that time in its own bookkeeping (consolidating and unlinking free
# chunks), and the game's start and first 120 frames under software rendering took nearly twice as long.
# Linked shared, mimalloc takes over malloc and free for the whole process. The sanitizer and fuzz builds keep their own
# allocators.
function(kavi7_use_game_heap target)
    if(KAVI7_SANITIZE OR KAVI7_FUZZ)
        return()
    endif()
    find_package(mimalloc 2.0 REQUIRED CONFIG)
    target_link_libraries(${target} PRIVATE mimalloc)
endfunction()

# kavi7_add_library(<target> <folder> [DEPS <targets...>])
function(kavi7_add_library target folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# kavi7_add_tests(<library target> <folder under tests/>)
# One GoogleTest binary per library, every test registered with CTest and labelled by library.
function(kavi7_add_tests library folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
    if(NOT sources)
        return()
    endif()
    set(exe "${library}Tests")
    add_executable(${exe} ${sources})
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${exe} PRIVATE ${library} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE KAVI7_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${library} TIMEOUT 120)
    # The discovered tests get their environment from the test preset: the module that discovers them
    # flattens list-valued properties, so an ENVIRONMENT list here would keep only its first entry.
endfunction()

# kavi7_add_bench(<library target> <folder under bench/>)
function(kavi7_add_bench library folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/${folder}/*.cpp")
    if(NOT sources)
        return()
    endif()
    set(exe "${library}Bench")
    add_executable(${exe} ${sources})
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${exe} PRIVATE ${library} benchmark::benchmark benchmark::benchmark_main ${ARGN})
    kavi7_use_game_heap(${exe})
endfunction()

# kavi7_add_fuzzers(<library target> <folder under fuzz/>): one executable per source file.
function(kavi7_add_fuzzers library folder)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/${folder}/*.cpp")
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PRIVATE ${library})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endforeach()
endfunction()

# kavi7_add_fuzz_replays(<library target> <folder under fuzz/>): each fuzz target's entry point, linked
# with a plain replay driver, runs its seed corpus (fuzz/corpus/<Target>) and its kept crashes
# (fuzz/regressions/<Target>) as a test, so no clang or libFuzzer is needed.
function(kavi7_add_fuzz_replays library folder)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/${folder}/*.cpp")
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name}Replay ${source} "${CMAKE_SOURCE_DIR}/fuzz/FuzzReplay.cpp")
        target_include_directories(${name}Replay PRIVATE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name}Replay PRIVATE ${library})
        add_test(NAME fuzz.${name}.ReplaysKeptInputs
            COMMAND ${name}Replay "${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}" "${CMAKE_SOURCE_DIR}/fuzz/regressions/${name}")
        set_tests_properties(fuzz.${name}.ReplaysKeptInputs
            PROPERTIES LABELS fuzz ENVIRONMENT "${KAVI7_TEST_ENV}" TIMEOUT 300)
    endforeach()
endfunction()
