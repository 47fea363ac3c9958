# The benchmarks count heap allocations with the test kit's counter.
if(TARGET fendrix_compositor_bench)
  target_link_libraries(fendrix_compositor_bench PRIVATE platform_testkit)
endif()
