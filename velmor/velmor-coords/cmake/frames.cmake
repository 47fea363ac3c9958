# Frame, aberration and solar/lunar tests compare with ERFA (test-only oracle).
if(TARGET velmor_coords_tests)
  target_link_libraries(velmor_coords_tests PRIVATE oracle::erfa)
endif()
if(TARGET velmor_coords_bench)
  target_link_libraries(velmor_coords_bench PRIVATE oracle::erfa)
endif()
