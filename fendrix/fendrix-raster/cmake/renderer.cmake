# The renderer rasters on the CPU and uploads; its benchmark draws the CPU
# rasteriser's reference frame.
target_link_libraries(fendrix_raster PUBLIC platform_vector_raster)
if(TARGET fendrix_raster_bench)
  target_include_directories(fendrix_raster_bench PRIVATE ${CMAKE_SOURCE_DIR}/platform/vector-raster/tests)
endif()
