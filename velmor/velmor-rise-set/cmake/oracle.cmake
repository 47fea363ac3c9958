# Rising and setting are checked against Swiss Ephemeris's swe_rise_trans
# (test-only oracle).
if(TARGET velmor_rise_set_tests)
  target_link_libraries(velmor_rise_set_tests PRIVATE oracle::swe)
endif()
if(TARGET velmor_rise_set_bench)
  target_link_libraries(velmor_rise_set_bench PRIVATE oracle::swe)
endif()
