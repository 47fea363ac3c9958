# Shaping, font files, the system's font configuration and Unicode analysis.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELMOR_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(VELMOR_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(VELMOR_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(VELMOR_ICU REQUIRED IMPORTED_TARGET icu-uc)
target_link_libraries(platform_paragraph PRIVATE PkgConfig::VELMOR_HARFBUZZ PkgConfig::VELMOR_FREETYPE
                      PkgConfig::VELMOR_FONTCONFIG PkgConfig::VELMOR_ICU)
if(TARGET platform_paragraph_tests)
  # The tests read HarfBuzz and FreeType too, and run hb-shape as their oracle.
  target_link_libraries(platform_paragraph_tests PRIVATE PkgConfig::VELMOR_HARFBUZZ PkgConfig::VELMOR_FREETYPE
                        PkgConfig::VELMOR_FONTCONFIG PkgConfig::VELMOR_ICU platform_json)
  target_compile_definitions(platform_paragraph_tests PRIVATE
                             PARAGRAPH_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden")
endif()
if(TARGET platform_paragraph_bench)
  target_link_libraries(platform_paragraph_bench PRIVATE PkgConfig::VELMOR_HARFBUZZ PkgConfig::VELMOR_FREETYPE
                        PkgConfig::VELMOR_FONTCONFIG PkgConfig::VELMOR_ICU)
endif()
