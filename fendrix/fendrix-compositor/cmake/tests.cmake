# Painting is checked in pixels through the CPU rasteriser; the reference
# screen's raster is written as PNG through Cairo.
if(TARGET fendrix_compositor_tests)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FC_CAIRO REQUIRED IMPORTED_TARGET cairo)
  target_link_libraries(fendrix_compositor_tests PRIVATE platform_vector_raster PkgConfig::FC_CAIRO)
endif()
