# The constellation figures are compiled in as constant tables, generated from
# data/constellations/lines.tsv at build time (tools/constellations_table.cpp).
add_executable(velmor_render_constellations_table ${CMAKE_CURRENT_SOURCE_DIR}/tools/constellations_table.cpp)
set(_vrender_constellations_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/constellations_table.cpp)
add_custom_command(
  OUTPUT ${_vrender_constellations_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND velmor_render_constellations_table ${CMAKE_CURRENT_SOURCE_DIR}/data/constellations/lines.tsv
          ${_vrender_constellations_cpp}
  DEPENDS velmor_render_constellations_table ${CMAKE_CURRENT_SOURCE_DIR}/data/constellations/lines.tsv
  COMMENT "Generating the constellation figures"
  VERBATIM)
target_sources(velmor_render PRIVATE ${_vrender_constellations_cpp})
