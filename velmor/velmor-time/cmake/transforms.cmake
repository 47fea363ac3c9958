# The precession and nutation wrappers are tested against ERFA (test-only oracle).
if(TARGET velmor_time_tests)
  target_link_libraries(velmor_time_tests PRIVATE oracle::erfa)
endif()
