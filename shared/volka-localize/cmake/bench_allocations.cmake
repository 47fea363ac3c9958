# The benchmarks count heap allocations with the test kit's counter.
if(TARGET volka_localize_bench)
  target_link_libraries(volka_localize_bench PRIVATE platform_testkit)
endif()
