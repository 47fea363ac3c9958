# The test kit's counting operator new replaces the whole program's, so the
# allocation checks of taking a result in are a test program of their own
# (asignaciones/, outside the tests/ glob); the benchmarks count with it too.
_velmor_sanitize_skips(_vaf_asig_skip)
if(_vaf_asig_skip)
  add_executable(velmor_app_fendrix_alloc_tests EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/asignaciones/recibir_astro_test.cpp)
else()
  add_executable(velmor_app_fendrix_alloc_tests ${CMAKE_CURRENT_SOURCE_DIR}/asignaciones/recibir_astro_test.cpp)
endif()
target_include_directories(velmor_app_fendrix_alloc_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/vistas)
target_link_libraries(velmor_app_fendrix_alloc_tests PRIVATE velmor_app_fendrix platform_testkit GTest::gtest GTest::gtest_main)
velmor_register_gtest(velmor_app_fendrix_alloc_tests velmor-app-fendrix)
if(TARGET velmor_app_fendrix_bench)
  target_link_libraries(velmor_app_fendrix_bench PRIVATE platform_testkit)
endif()
