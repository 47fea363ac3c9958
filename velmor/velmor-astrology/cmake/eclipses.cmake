# The eclipse tests run on a DE431 test kernel written by the ephemeris test kit.
if(TARGET velmor_astrology_tests)
  target_link_libraries(velmor_astrology_tests PRIVATE velmor_ephemeris_testkit)
endif()
