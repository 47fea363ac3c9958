# The GPU batch rasteriser's shaders are compiled at build time; its tests run
# on lavapipe and the fake.
file(GLOB _fr_gpu_shaders CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shaders/gpu/*.vert
                                            ${CMAKE_CURRENT_SOURCE_DIR}/shaders/gpu/*.frag)
velmor_shaders(TARGET fendrix_raster SHADERS ${_fr_gpu_shaders})
if(TARGET fendrix_raster_tests)
  target_link_libraries(fendrix_raster_tests PRIVATE platform_gpu_testing)
endif()
