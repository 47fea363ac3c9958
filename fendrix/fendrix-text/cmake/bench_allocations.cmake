# The benchmarks count heap allocations with the test kit's counter.
if(TARGET fendrix_text_bench)
  target_link_libraries(fendrix_text_bench PRIVATE platform_testkit)
endif()
