# The benchmarks count heap allocations with the test kit's counter.
if(TARGET velmor_sky_bench)
  target_link_libraries(velmor_sky_bench PRIVATE platform_testkit)
endif()
