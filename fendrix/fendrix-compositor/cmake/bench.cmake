# The frame benchmarks paint the tests' reference screen, rasterise it on the
# CPU and take the scene's fingerprint.
if(TARGET fendrix_compositor_bench)
  target_sources(fendrix_compositor_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/pantalla.cpp)
  target_include_directories(fendrix_compositor_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(fendrix_compositor_bench PRIVATE platform_vector_raster fendrix_raster)
endif()
