# Apparent places are checked against Swiss Ephemeris on its DE431 files
# (test-only oracle; the product never links it).
if(TARGET velmor_sky_tests)
  target_link_libraries(velmor_sky_tests PRIVATE oracle::swe)
endif()
if(TARGET velmor_sky_bench)
  target_link_libraries(velmor_sky_bench PRIVATE oracle::swe)
endif()
# The kernel backend is exercised on a DE431 test kernel written by the
# ephemeris library's test kit.
if(TARGET velmor_sky_tests)
  target_link_libraries(velmor_sky_tests PRIVATE velmor_ephemeris_testkit)
endif()
