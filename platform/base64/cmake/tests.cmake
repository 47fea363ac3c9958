# Python's base64 module encodes the test strings.
if(TARGET platform_base64_tests)
  target_link_libraries(platform_base64_tests PRIVATE platform_async)
  target_compile_definitions(platform_base64_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
