# The rise/set and lunar-phase tables of the USNO that python3-ephem ships
# with its tests (Atlanta 2007 Sun, 1980 phases of the Moon), found through
# the oracle Python; tests only.
if(TARGET velmor_validation_tests)
  execute_process(
    COMMAND ${VELMOR_ORACLE_PYTHON} -c "import ephem.tests, os; print(os.path.join(os.path.dirname(ephem.tests.__file__), 'usno'))"
    OUTPUT_VARIABLE _velmor_usno_dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _velmor_usno_rc)
  if(NOT _velmor_usno_rc EQUAL 0 OR NOT EXISTS "${_velmor_usno_dir}/riset_sun.txt")
    message(FATAL_ERROR "python3-ephem's USNO test tables not found (install python3-ephem)")
  endif()
  target_compile_definitions(velmor_validation_tests PRIVATE VELMOR_USNO_TABLE_DIR="${_velmor_usno_dir}")
endif()
# The search benchmark writes its own DE431 test kernel.
if(TARGET velmor_validation_bench)
  target_link_libraries(velmor_validation_bench PRIVATE velmor_ephemeris_testkit)
endif()
