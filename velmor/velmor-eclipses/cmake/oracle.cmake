# Eclipse kinds, times and magnitudes are checked against Swiss Ephemeris
# (test-only oracle).
if(TARGET velmor_eclipses_tests)
  target_link_libraries(velmor_eclipses_tests PRIVATE oracle::swe)
endif()
if(TARGET velmor_eclipses_bench)
  target_link_libraries(velmor_eclipses_bench PRIVATE oracle::swe)
endif()
