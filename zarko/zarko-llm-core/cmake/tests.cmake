# Python's json module reads the written documents back; loopback servers
# stand in for the providers.
if(TARGET zarko_llm_core_tests)
  target_link_libraries(zarko_llm_core_tests PRIVATE platform_http_testing)
  target_compile_definitions(zarko_llm_core_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
