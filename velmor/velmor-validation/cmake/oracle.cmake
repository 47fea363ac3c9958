# Test oracles of the ephemeris oracle, house cusps, obliquity and ayanamshas,
# lunar points and delta T: Swiss Ephemeris (DE431 files), ERFA, and the
# test-kernel writer of velmor_ephemeris. Tests only; the product never links them.
if(TARGET velmor_validation_tests)
  target_link_libraries(velmor_validation_tests PRIVATE oracle::swe oracle::erfa velmor_ephemeris_testkit)
endif()
if(TARGET velmor_validation_bench)
  target_link_libraries(velmor_validation_bench PRIVATE oracle::swe)
endif()
