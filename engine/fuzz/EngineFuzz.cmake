# Fuzz targets of the engine's file readers. The engine's code is built once more under the sanitizers
# (and, with clang, once with the fuzzer's coverage) and linked into every target in place of velcore.
# make_seeds.sh writes their seed corpora with the project's own writers.
if(NOT VL_BUILD_TESTS)
    return()
endif()

set(velcore_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(velcore_fuzz_kinds san)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    list(APPEND velcore_fuzz_kinds cov)
endif()
foreach(kind ${velcore_fuzz_kinds})
    set(lib velcore_fuzz_${kind})
    add_library(${lib} OBJECT ${velcore_sources} ${hyphen_tables}
        ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/EngineFuzzWorld.cpp ${CMAKE_CURRENT_SOURCE_DIR}/data/tests/DataTestEnv.cpp)
    target_include_directories(${lib} PUBLIC
        ${CMAKE_CURRENT_SOURCE_DIR}/data/include
        ${CMAKE_CURRENT_SOURCE_DIR}/drawing/include
        ${CMAKE_CURRENT_SOURCE_DIR}/services/include
        ${CMAKE_CURRENT_SOURCE_DIR}/services/testing
        ${CMAKE_CURRENT_SOURCE_DIR}/data/tests
        ${CMAKE_CURRENT_SOURCE_DIR}/data/src
        ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
    target_link_libraries(${lib} PUBLIC pf_base pf_settings pf_resources pf_modules pf_storage pf_gdi pf_ui
        pf_ole velbase veltint picserver velchron pf_testing pf_ui_testing pf_gdi_testing GTest::gtest)
    if(kind STREQUAL "san")
        target_compile_options(${lib} PRIVATE ${velcore_fuzz_san})
    else()
        target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    endif()
    vl_resources(${lib} ${CMAKE_CURRENT_SOURCE_DIR}/resources/velcore.rc)
endforeach()
set(velcore_fuzz_objects velcore_fuzz_san)
if(TARGET velcore_fuzz_cov)
    list(APPEND velcore_fuzz_objects velcore_fuzz_cov)
endif()

foreach(t event_list:EventListFuzz:corpus-ve3 cal_doc:CalDocFuzz:corpus-vl3
          category_file:CategoryFileFuzz:corpus-categories ver2_file:Ver2FileFuzz:corpus-ver2)
    string(REPLACE ":" ";" parts ${t})
    list(GET parts 0 kind)
    list(GET parts 1 source)
    list(GET parts 2 corpus)
    vl_fuzz(${kind}_fuzz
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${source}.cpp
        OBJECTS ${velcore_fuzz_objects}
        LINK pf_ui_testing pf_gdi_testing
        CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${corpus})
    add_dependencies(${kind}_fuzz_corpus velres)
    if(TARGET ${kind}_fuzz)
        add_dependencies(${kind}_fuzz velres)
    endif()
endforeach()

add_executable(engine_fuzz_seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/MakeSeeds.cpp)
target_compile_options(engine_fuzz_seeds PRIVATE ${velcore_fuzz_san})
target_link_options(engine_fuzz_seeds PRIVATE ${velcore_fuzz_san})
target_link_libraries(engine_fuzz_seeds PRIVATE velcore_fuzz_san pf_ui_testing pf_gdi_testing)
add_dependencies(engine_fuzz_seeds velres)
