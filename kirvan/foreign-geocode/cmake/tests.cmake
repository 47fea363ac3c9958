# Answers come from loopback servers; Python's urllib reads the recorded queries back.
if(TARGET foreign_geocode_tests)
  target_link_libraries(foreign_geocode_tests PRIVATE platform_http_testing)
  target_compile_definitions(foreign_geocode_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
