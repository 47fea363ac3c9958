# The tests read what the records write with Python's json module.
if(TARGET mivo_config_tests)
  target_compile_definitions(mivo_config_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
