# Painted scenes are rasterised on the CPU; the wheel of a chart computed by
# the engine is compared with librsvg's rendering of its SVG (rsvg-convert),
# both PNGs written through Cairo into the build tree.
if(TARGET velmor_canvas_fendrix_tests)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VCF_CAIRO REQUIRED IMPORTED_TARGET cairo)
  target_link_libraries(velmor_canvas_fendrix_tests PRIVATE platform_vector_raster velmor_engine PkgConfig::VCF_CAIRO)
  # The chart record shared by the engine's tests.
  target_include_directories(velmor_canvas_fendrix_tests PRIVATE ${CMAKE_SOURCE_DIR}/velmor/velmor-engine/tests)
  target_compile_definitions(velmor_canvas_fendrix_tests PRIVATE
    VELMOR_CANVAS_PNG_DIR="${CMAKE_CURRENT_BINARY_DIR}/pictures")
endif()
