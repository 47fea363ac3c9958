# The reading and rectification tests of update compile on their own: in a
# unity batch they would shift the other test files into batches where two
# of those define the same names.
if(TARGET velmor_app_fendrix_tests)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/tests/update_lectura_test.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/tests/update_rect_test.cpp PROPERTIES
                              SKIP_UNITY_BUILD_INCLUSION ON)
endif()
