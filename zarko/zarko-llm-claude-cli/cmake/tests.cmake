# The fake program is a Python script; Python's base64 module checks the image files.
if(TARGET zarko_llm_claude_cli_tests)
  target_link_libraries(zarko_llm_claude_cli_tests PRIVATE zarko_llm_testing)
  target_compile_definitions(zarko_llm_claude_cli_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
