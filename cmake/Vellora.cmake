# Helpers that make each deliverable one target and keep the layering in the link lines.

# vl_unity(<target> [SKIP <files>...]): compile the target's sources a few at a time in one translation unit.
# Files whose file-local names clash with a neighbour's stay on their own. -DVL_UNITY_BUILD=ON turns the batches on.
option(VL_UNITY_BUILD "Compile the sources of the larger targets in batches" OFF)
function(vl_unity target)
    if(NOT VL_UNITY_BUILD OR NOT TARGET ${target})
        return()
    endif()
    cmake_parse_arguments(A "" "" "SKIP" ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    if(A_SKIP)
        get_target_property(dir ${target} SOURCE_DIR)
        list(TRANSFORM A_SKIP PREPEND ${dir}/)
        set_source_files_properties(${A_SKIP} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

set(VL_PYTHON /usr/bin/python3 CACHE FILEPATH "Debian's Python, which has the outside readers the tests use")

# vl_library(<name> [SHARED|STATIC|MODULE] [WINNAME <FILE.DLL>] DIR <folder> [LINK <libs>] [PRIVATE_LINK <libs>])
# Sources are the .cpp files under <folder>/src, public headers under <folder>/include.
function(vl_library name)
    cmake_parse_arguments(A "SHARED;STATIC;MODULE" "WINNAME;DIR" "LINK;PRIVATE_LINK;SOURCES" ${ARGN})
    if(NOT A_DIR)
        set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/src/*.cpp ${A_DIR}/src/*.c)
    list(APPEND srcs ${A_SOURCES})
    set(kind SHARED)
    if(A_STATIC)
        set(kind STATIC)
    elseif(A_MODULE)
        set(kind MODULE)
    endif()
    add_library(${name} ${kind} ${srcs})
    if(EXISTS ${A_DIR}/include)
        target_include_directories(${name} PUBLIC ${A_DIR}/include)
    endif()
    target_include_directories(${name} PRIVATE ${A_DIR}/src)
    if(A_LINK)
        target_link_libraries(${name} PUBLIC ${A_LINK})
    endif()
    if(A_PRIVATE_LINK)
        target_link_libraries(${name} PRIVATE ${A_PRIVATE_LINK})
    endif()
    # Shared libraries must resolve every symbol at link time: a missing link is a layering error.
    if(NOT A_STATIC)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    if(A_WINNAME)
        string(REGEX REPLACE "\\.[^.]*$" "" stem ${A_WINNAME})
        string(REGEX MATCH "\\.[^.]*$" ext ${A_WINNAME})
        set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${stem} SUFFIX ${ext})
    endif()
endfunction()

# vl_tests(<name> [DIR <folder>] LINK <libs> [ENV <k=v>...])
# One test program of the folder's tests/*.cpp; each test case runs in a process of its own.
function(vl_tests name)
    if(NOT VL_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "" "DIR" "LINK;ENV" ${ARGN})
    if(NOT A_DIR)
        set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${A_LINK} pf_testing GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${A_DIR})
    target_precompile_headers(${name} REUSE_FROM vl_test_pch)
    set(env QT_QPA_PLATFORM=offscreen TZ=UTC VL_PYTHON=${VL_PYTHON} VL_TEST_DATA=${A_DIR}/data
        VL_BIN_DIR=${CMAKE_BINARY_DIR}/bin VL_SOURCE_DIR=${CMAKE_SOURCE_DIR} ${A_ENV})
    # The list passes three list expansions before it reaches set_tests_properties as one value.
    string(REPLACE ";" [=[\\\\\\\;]=] env "${env}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "${env}"
        TEST_PREFIX "${name}.")
endfunction()

# vl_pytest(<name> <script> [ARGS ...]): a Python check run as a test.
function(vl_pytest name script)
    if(NOT VL_BUILD_TESTS)
        return()
    endif()
    add_test(NAME ${name} COMMAND ${VL_PYTHON} ${script} ${ARGN})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;VL_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# One precompiled header shared by every test program.
function(vl_test_pch_target)
    if(NOT VL_BUILD_TESTS OR TARGET vl_test_pch)
        return()
    endif()
    add_executable(vl_test_pch ${CMAKE_SOURCE_DIR}/cmake/pch_main.cpp)
    target_link_libraries(vl_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(vl_test_pch PRIVATE
        <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <map> <memory> <functional> <algorithm> <cstring> <cstdint>)
endfunction()

# vl_resources(<target> <script.rc> [INCLUDE <dirs>...])
# Compiles the script with vlrc and places the blob in the target's .vlrsrc section; the module's resources
# join the chain when it is loaded. One script per target.
function(vl_resources target script)
    cmake_parse_arguments(A "" "" "INCLUDE" ${ARGN})
    get_target_property(done ${target} VL_RESOURCE_SCRIPT)
    if(done)
        message(FATAL_ERROR "${target} already has the resource script ${done}")
    endif()
    get_filename_component(abs ${script} ABSOLUTE)
    get_filename_component(stem ${script} NAME_WE)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/vlrc/${target})
    set(res ${dir}/${stem}.res)
    set(src ${dir}/${stem}.vlrsrc.c)
    set(incs)
    foreach(d ${A_INCLUDE})
        get_filename_component(d ${d} ABSOLUTE)
        list(APPEND incs -I ${d})
    endforeach()
    file(MAKE_DIRECTORY ${dir})
    add_custom_command(OUTPUT ${res} ${src}
        COMMAND vlrc ${incs} -o ${res} --source ${src} --depfile ${dir}/${stem}.d ${abs}
        DEPENDS vlrc ${abs}
        DEPFILE ${dir}/${stem}.d
        COMMENT "Compiling resources ${script}"
        VERBATIM)
    target_sources(${target} PRIVATE ${src})
    # The blob is plain C: no C++ precompiled header applies to it.
    set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    if(NOT target STREQUAL "pf_resources")
        target_link_libraries(${target} PRIVATE pf_resources)
    endif()
    set_target_properties(${target} PROPERTIES VL_RESOURCE_SCRIPT ${abs} VL_RESOURCE_BLOB ${res})
endfunction()

# vl_fuzz(<name> SOURCES <target.cpp> CODE <sources under test> INCLUDES <dirs> LINK <libs> CORPUS <folder>
#         [OBJECTS <object library> [<object library with coverage>]])
# <name>_corpus feeds every file of the seed corpus to the target, with the code under test built under
# AddressSanitizer and UBSan, and runs as a test. With clang, <name> is the libFuzzer program as well.
# Code shared by several targets comes as object libraries built once: the first under the sanitizers,
# the second (clang only) with the fuzzer's coverage as well.
# Every fuzz target with its seed corpus, one "name folder" a line, for tools/fuzz.sh.
file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")
function(vl_fuzz name)
    if(NOT VL_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "" "CORPUS" "SOURCES;CODE;INCLUDES;LINK;OBJECTS" ${ARGN})
    set(objects)
    set(coverage_objects)
    if(A_OBJECTS)
        list(GET A_OBJECTS 0 objects)
        list(LENGTH A_OBJECTS n)
        if(n GREATER 1)
            list(GET A_OBJECTS 1 coverage_objects)
        endif()
    endif()
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${name} ${A_CORPUS}\n")
    set(san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_executable(${name}_corpus ${A_SOURCES} ${A_CODE} ${CMAKE_SOURCE_DIR}/cmake/FuzzDriver.cpp)
    target_include_directories(${name}_corpus PRIVATE ${A_INCLUDES})
    target_compile_options(${name}_corpus PRIVATE ${san})
    target_link_options(${name}_corpus PRIVATE ${san})
    target_link_libraries(${name}_corpus PRIVATE ${objects} ${A_LINK})
    add_test(NAME ${name}.corpus COMMAND ${name}_corpus ${A_CORPUS})
    # Leaks inside outside libraries (font configuration) are not the reader's.
    set_tests_properties(${name}.corpus PROPERTIES
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp")
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(${name} ${A_SOURCES} ${A_CODE})
        target_include_directories(${name} PRIVATE ${A_INCLUDES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE ${coverage_objects} ${A_LINK})
    endif()
endfunction()
