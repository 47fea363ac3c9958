# The benchmarks compute the tests' chart records (tests/records.hpp).
if(TARGET velmor_engine_bench)
  target_include_directories(velmor_engine_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()
