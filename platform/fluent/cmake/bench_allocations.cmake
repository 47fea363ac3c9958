# The benchmarks count heap allocations with the test kit's counter.
if(TARGET platform_fluent_bench)
  target_link_libraries(platform_fluent_bench PRIVATE platform_testkit)
endif()
