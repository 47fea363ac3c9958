# CPython's bytes hash is SipHash-1-3; with PYTHONHASHSEED=0 its key is 0, the
# natal cache's own: the tests use it as the independent hash oracle.
if(TARGET velmor_engine_tests)
  target_compile_definitions(velmor_engine_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
# Swiss Ephemeris checks a chart that went through the bridge.
if(TARGET velmor_engine_tests)
  target_link_libraries(velmor_engine_tests PRIVATE oracle::swe)
endif()
