# The benchmarks count heap allocations with the test kit's counter.
if(TARGET velmor_ephemeris_bench)
  target_link_libraries(velmor_ephemeris_bench PRIVATE platform_testkit)
endif()
