# The precession-nutation benchmark runs ERFA beside our series for the ratio
# (test-only oracle, never linked into the library).
if(TARGET velmor_core_bench)
  target_link_libraries(velmor_core_bench PRIVATE oracle::erfa)
endif()
