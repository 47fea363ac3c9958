# The built-in brand images are drawn by our own generator at build time:
# tools/generar_marca.cpp compiled with the same marca::anim sources as the
# library, its PNG output linked into the library through .incbin.
include(${CMAKE_SOURCE_DIR}/cmake/velmor_embed.cmake)
find_package(PNG REQUIRED)

file(GLOB _marca_anim_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/anim/*.cpp)
add_executable(marca_generar ${CMAKE_CURRENT_SOURCE_DIR}/tools/generar_marca.cpp ${_marca_anim_src})
target_include_directories(marca_generar PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(marca_generar PRIVATE marca_geom platform_base PNG::PNG)

set(_marca_out ${CMAKE_CURRENT_BINARY_DIR}/assets)
set(_marca_pngs ${_marca_out}/tessar.png ${_marca_out}/quillon.png ${_marca_out}/mivo.png ${_marca_out}/wallpaper.png)
add_custom_command(
  OUTPUT ${_marca_pngs}
  COMMAND marca_generar ${_marca_out}
  DEPENDS marca_generar
  COMMENT "Drawing the built-in brand images"
  VERBATIM)
target_sources(marca PRIVATE ${_marca_pngs})
foreach(_marca_name tessar quillon mivo wallpaper)
  velmor_embed_file(marca marca_png_${_marca_name} ${_marca_out}/${_marca_name}.png)
endforeach()

if(TARGET marca_tests)
  # The tests decode the images with libpng and check them with pngcheck.
  target_link_libraries(marca_tests PRIVATE PNG::PNG)
endif()
