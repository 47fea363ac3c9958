# Apparent places are checked against Swiss Ephemeris on its DE431 files
# (test-only oracle; the product never links it).
if(TARGET velmor_sky_tests)
  target_link_libraries(velmor_sky_tests PRIVATE oracle::swe)
endif()
if(TARGET velmor_sky_bench)
  target_link_libraries(velmor_sky_bench PRIVATE oracle::swe)
endif()
