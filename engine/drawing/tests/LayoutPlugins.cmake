# Small layout plug-ins for the drawing tests, under the file names velres gives the layout types. They live
# apart from the program, so that only the tests find them.
if(VL_BUILD_TESTS)
    set(layout_plugins ${CMAKE_BINARY_DIR}/layoutplugins)
    foreach(m velmonth velweek veltext)
        string(TOUPPER ${m} upper)
        vl_library(test_${m} MODULE WINNAME ${upper}.DLL DIR ${CMAKE_CURRENT_LIST_DIR}/plugins/${m}
                   LINK velcore pf_modules)
        set_target_properties(test_${m} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${layout_plugins}
                              BUILD_RPATH "${CMAKE_BINARY_DIR}/bin")
        add_dependencies(velcore_drawing_tests test_${m})
    endforeach()
    target_compile_definitions(velcore_drawing_tests PRIVATE VL_LAYOUT_PLUGINS="${layout_plugins}")
    target_link_libraries(velcore_drawing_tests PRIVATE pf_ui_testing pf_gdi_testing)
endif()
