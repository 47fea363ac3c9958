# The renderer's benchmark draws the CPU rasteriser's reference frame.
if(TARGET fendrix_raster_bench)
  target_include_directories(fendrix_raster_bench PRIVATE ${CMAKE_SOURCE_DIR}/platform/vector-raster/tests)
endif()
