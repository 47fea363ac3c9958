# Painting is checked in pixels through the CPU rasteriser.
if(TARGET fendrix_compositor_tests)
  target_link_libraries(fendrix_compositor_tests PRIVATE platform_vector_raster)
endif()
