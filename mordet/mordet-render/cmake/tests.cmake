# The back ends are checked against each other: the GPU batch on lavapipe and
# the fake device, the scene through the CPU rasteriser.
if(TARGET mordet_render_tests)
  target_link_libraries(mordet_render_tests PRIVATE platform_gpu_testing platform_vector_raster)
endif()
