# The product's counting allocator as replacement operator new and delete.
# With FENDRIX_UI_PERF_ALLOC every binary linking fendrix_ui gets it; the
# counter's own tests always do, in an executable of their own (a binary
# holds one replacement operator new).
option(FENDRIX_UI_PERF_ALLOC "count allocations with fendrix_ui::alloc::ContadorAlloc" OFF)
add_library(fendrix_ui_contador OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/alloc_global.cc)
target_include_directories(fendrix_ui_contador PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
if(FENDRIX_UI_PERF_ALLOC)
  target_link_libraries(fendrix_ui INTERFACE $<TARGET_OBJECTS:fendrix_ui_contador>)
  add_dependencies(fendrix_ui fendrix_ui_contador)
endif()

if(TARGET fendrix_ui_tests)
  add_executable(fendrix_ui_alloc_tests ${CMAKE_CURRENT_SOURCE_DIR}/alloc_tests/contador_test.cpp)
  if(NOT FENDRIX_UI_PERF_ALLOC)
    target_sources(fendrix_ui_alloc_tests PRIVATE $<TARGET_OBJECTS:fendrix_ui_contador>)
  endif()
  target_link_libraries(fendrix_ui_alloc_tests PRIVATE fendrix_ui GTest::gtest GTest::gtest_main)
  velmor_register_gtest(fendrix_ui_alloc_tests fendrix-ui)
endif()

# The benchmarks count with the product's counter too (allocations per
# dispatched message), and reach the test kit.
if(TARGET fendrix_ui_bench)
  if(NOT FENDRIX_UI_PERF_ALLOC)
    target_sources(fendrix_ui_bench PRIVATE $<TARGET_OBJECTS:fendrix_ui_contador>)
  endif()
  target_include_directories(fendrix_ui_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/xtests)
endif()
