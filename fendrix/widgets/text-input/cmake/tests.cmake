# The view is checked through the mounting, layout and painting path in
# pixels of the CPU rasteriser; the picture is written as PNG through Cairo.
if(TARGET fendrix_widget_text_input_tests)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TI_CAIRO REQUIRED IMPORTED_TARGET cairo)
  target_link_libraries(fendrix_widget_text_input_tests PRIVATE platform_vector_raster PkgConfig::TI_CAIRO)
endif()
