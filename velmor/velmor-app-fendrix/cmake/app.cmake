# The tests read what the library wrote back with python3, an independent
# JSON and SQLite reader.
if(TARGET velmor_app_fendrix_tests)
  target_compile_definitions(velmor_app_fendrix_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
  target_link_libraries(velmor_app_fendrix_tests PRIVATE velmor_model_testkit)
endif()
