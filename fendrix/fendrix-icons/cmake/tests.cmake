# The oracle and contact-sheet tests read and write PNGs and put their
# sheets in the build directory.
if(TARGET fendrix_icons_tests)
  find_package(PNG REQUIRED)
  target_link_libraries(fendrix_icons_tests PRIVATE platform_vector_raster PNG::PNG fmt::fmt)
  target_compile_definitions(fendrix_icons_tests PRIVATE FENDRIX_ICONS_SHEET_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()
