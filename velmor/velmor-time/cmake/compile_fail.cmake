# A conversion the scale types do not offer must not compile. Two object
# libraries left out of the default build: the control (the allowed route)
# must build, the case must fail with the compiler naming the missing member.
if(TARGET velmor_time_tests)
  foreach(_velmor_cf control case)
    add_library(velmor_time_compile_fail_${_velmor_cf} OBJECT EXCLUDE_FROM_ALL
                ${CMAKE_CURRENT_SOURCE_DIR}/tests/compile_fail/tdb_to_tai.cxx)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/tests/compile_fail/tdb_to_tai.cxx
                                PROPERTIES LANGUAGE CXX)
    target_link_libraries(velmor_time_compile_fail_${_velmor_cf} PRIVATE velmor_time)
  endforeach()
  target_compile_definitions(velmor_time_compile_fail_control PRIVATE VELMOR_COMPILE_FAIL_CONTROL)
  add_test(NAME velmor_time_compile_fail_control
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target velmor_time_compile_fail_control)
  add_test(NAME velmor_time_compile_fail_tdb_to_tai
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target velmor_time_compile_fail_case)
  set_tests_properties(velmor_time_compile_fail_tdb_to_tai PROPERTIES
                       PASS_REGULAR_EXPRESSION "has no member named[^\n]*to_tai"
                       DEPENDS velmor_time_compile_fail_control)
  set_tests_properties(velmor_time_compile_fail_control velmor_time_compile_fail_tdb_to_tai PROPERTIES
                       RUN_SERIAL TRUE TIMEOUT 300)
endif()
