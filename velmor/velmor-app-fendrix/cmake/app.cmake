# The tests read what the library wrote back with python3, an independent
# JSON and SQLite reader, and run a stand-in file chooser, built here into a
# directory of its own so that it is found only through the PATH a test sets.
if(TARGET velmor_app_fendrix_tests)
  target_compile_definitions(velmor_app_fendrix_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
  target_link_libraries(velmor_app_fendrix_tests PRIVATE velmor_model_testkit)
  add_executable(velmor_app_fendrix_chooser_falso ${CMAKE_CURRENT_SOURCE_DIR}/testprog/tesvar_filechooser_falso.cpp)
  set_target_properties(velmor_app_fendrix_chooser_falso PROPERTIES OUTPUT_NAME tesvar-filechooser
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/chooser_falso)
  add_dependencies(velmor_app_fendrix_tests velmor_app_fendrix_chooser_falso)
  target_compile_definitions(velmor_app_fendrix_tests PRIVATE
                             VELMOR_CHOOSER_FALSO_DIR="${CMAKE_CURRENT_BINARY_DIR}/chooser_falso")
endif()
