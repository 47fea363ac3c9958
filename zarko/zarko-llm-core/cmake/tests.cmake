# Python's json module reads the written documents back.
if(TARGET zarko_llm_core_tests)
  target_compile_definitions(zarko_llm_core_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
