# Python's json module reads back the documents the tests write.
if(TARGET velmor_model_tests)
  target_compile_definitions(velmor_model_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
