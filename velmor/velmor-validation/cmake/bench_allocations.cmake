# The benchmarks count heap allocations with the test kit's counter.
if(TARGET velmor_validation_bench)
  target_link_libraries(velmor_validation_bench PRIVATE platform_testkit)
endif()
