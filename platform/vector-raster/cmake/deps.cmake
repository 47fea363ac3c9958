# Cairo (with its FreeType font backend) and FreeType, found through pkg-config.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VR_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft)
pkg_check_modules(VR_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(platform_vector_raster PRIVATE PkgConfig::VR_CAIRO PkgConfig::VR_FREETYPE)
if(TARGET platform_vector_raster_tests)
  target_link_libraries(platform_vector_raster_tests PRIVATE PkgConfig::VR_CAIRO)
endif()
