# The program itself, from programa/ (outside src/, so the library's glob
# leaves its main out). It exports the two grammar entry points of the text
# editor's highlighter, which plug-ins find by name in the running program.
# It is built into bin/ with the file chooser tesvar-filechooser beside it,
# where its chooser lookup finds it first; the test programs, one directory
# up, keep finding only the stand-in chooser their PATH names.
add_executable(velmor_app_fendrix_programa ${CMAKE_CURRENT_SOURCE_DIR}/programa/main.cpp)
set_target_properties(velmor_app_fendrix_programa PROPERTIES OUTPUT_NAME velmor-app-fendrix UNITY_BUILD OFF
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/bin)
add_dependencies(velmor_app_fendrix_programa tesvar_filechooser_programa)
target_link_libraries(velmor_app_fendrix_programa PRIVATE velmor_app_fendrix fendrix_ui)
target_link_options(velmor_app_fendrix_programa PRIVATE
  -Wl,--export-dynamic-symbol=tree_sitter_python -Wl,--export-dynamic-symbol=tree_sitter_rust)
add_test(NAME velmor_app_fendrix_programa_exports
         COMMAND sh -c "nm -D --defined-only $<TARGET_FILE:velmor_app_fendrix_programa> | grep -q ' tree_sitter_python$' && nm -D --defined-only $<TARGET_FILE:velmor_app_fendrix_programa> | grep -q ' tree_sitter_rust$'")
set_tests_properties(velmor_app_fendrix_programa_exports PROPERTIES LABELS velmor-app-fendrix)
