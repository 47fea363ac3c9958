# Chart positions and house cusps are checked against Swiss Ephemeris on its DE431 files
# (test-only oracle; the product never links it).
if(TARGET velmor_astrology_tests)
  target_link_libraries(velmor_astrology_tests PRIVATE oracle::swe)
endif()
if(TARGET velmor_astrology_bench)
  target_link_libraries(velmor_astrology_bench PRIVATE oracle::swe)
endif()
