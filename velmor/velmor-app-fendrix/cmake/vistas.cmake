# The tile and glyph views' tests paint on the widget kit's headless frame,
# compare glyph pixels with librsvg's (rsvg-convert; PNGs read through Cairo)
# and compute real charts with the engine, checked against Swiss Ephemeris.
if(TARGET velmor_app_fendrix_tests)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VAF_CAIRO REQUIRED IMPORTED_TARGET cairo)
  target_link_libraries(velmor_app_fendrix_tests PRIVATE fendrix_widget_testing platform_vector_raster
                        PkgConfig::VAF_CAIRO oracle::swe oracle::erfa fendrix_ui)
  target_compile_definitions(velmor_app_fendrix_tests PRIVATE
                             VELMOR_APP_PNG_DIR="${CMAKE_CURRENT_BINARY_DIR}/pictures")
endif()
if(TARGET velmor_app_fendrix_bench)
  target_link_libraries(velmor_app_fendrix_bench PRIVATE fendrix_widget_testing)
  target_include_directories(velmor_app_fendrix_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/vistas)
endif()
