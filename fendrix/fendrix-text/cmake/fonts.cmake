# The four faces of the typesetter, embedded from the files their Debian
# packages install; configuring stops when a package is missing.
include(${CMAKE_SOURCE_DIR}/cmake/velmor_embed.cmake)
foreach(_font IN ITEMS
        "fendrix_font_inter_regular|/usr/share/fonts/opentype/inter/Inter-Regular.otf|fonts-inter"
        "fendrix_font_dejavu_sans|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|fonts-dejavu-core"
        "fendrix_font_liberation_mono|/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf|fonts-liberation2"
        "fendrix_font_liberation_mono_bold|/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf|fonts-liberation2")
  string(REPLACE "|" ";" _parts "${_font}")
  list(GET _parts 0 _symbol)
  list(GET _parts 1 _path)
  list(GET _parts 2 _package)
  if(NOT EXISTS ${_path})
    message(FATAL_ERROR "fendrix-text: ${_path} is missing; install the Debian package ${_package}")
  endif()
  velmor_embed_file(fendrix_text ${_symbol} ${_path})
endforeach()
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELMOR_ICU_TEXT REQUIRED IMPORTED_TARGET icu-uc)
target_link_libraries(fendrix_text PRIVATE PkgConfig::VELMOR_ICU_TEXT)
if(TARGET fendrix_text_tests)
  target_link_libraries(fendrix_text_tests PRIVATE PkgConfig::VELMOR_ICU_TEXT)
endif()
if(TARGET fendrix_text_tests)
  # Drawn scenes are compared by their fingerprints, and rasterised on the CPU.
  target_link_libraries(fendrix_text_tests PRIVATE fendrix_raster platform_vector_raster)
endif()
