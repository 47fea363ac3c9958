# The IAU 1982 sidereal time and the horizon conversion are checked against
# ERFA, the theories' places against Swiss Ephemeris (test-only oracles).
if(TARGET velmor_skywatch_tests)
  target_link_libraries(velmor_skywatch_tests PRIVATE oracle::erfa oracle::swe)
endif()
