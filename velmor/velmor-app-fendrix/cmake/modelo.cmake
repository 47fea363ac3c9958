# The model's header is compiled alone in one test file, outside the unity
# batches, so that it keeps every include it needs.
if(TARGET velmor_app_fendrix_tests)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/tests/model_solo_test.cpp PROPERTIES
                              SKIP_UNITY_BUILD_INCLUSION ON)
endif()
