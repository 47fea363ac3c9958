# rlottie reads and animates the documents; it stays private to the library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FL_RLOTTIE REQUIRED IMPORTED_TARGET rlottie)
target_link_libraries(fendrix_lottie PRIVATE PkgConfig::FL_RLOTTIE)
if(TARGET fendrix_lottie_tests)
  # rlottie's own rasteriser is the oracle of the drawing tests; Cairo writes
  # their pictures for a look.
  pkg_check_modules(FL_CAIRO REQUIRED IMPORTED_TARGET cairo)
  target_link_libraries(fendrix_lottie_tests PRIVATE PkgConfig::FL_RLOTTIE PkgConfig::FL_CAIRO
                        platform_vector_raster fendrix_text fmt::fmt)
  target_compile_definitions(fendrix_lottie_tests PRIVATE
    FENDRIX_LOTTIE_SHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
endif()
if(TARGET fendrix_lottie_bench)
  target_compile_definitions(fendrix_lottie_bench PRIVATE
    FENDRIX_LOTTIE_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
endif()
# The gallery's real-window test of the scene "lottie".
include(${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/vitrina/pruebas.cmake)
fendrix_widget_vitrina_tests(fendrix_lottie)
