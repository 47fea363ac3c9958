# The Earth series of the barycentric-state computation are compiled in as
# constant tables, generated from data/earth_series_epv00.txt at build time.
add_executable(velmor_coords_earth_series ${CMAKE_CURRENT_SOURCE_DIR}/tools/earth_series.cpp)
set(_vcoords_earth_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/earth_series.cpp)
add_custom_command(
  OUTPUT ${_vcoords_earth_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND velmor_coords_earth_series ${CMAKE_CURRENT_SOURCE_DIR}/data/earth_series_epv00.txt ${_vcoords_earth_cpp}
  DEPENDS velmor_coords_earth_series ${CMAKE_CURRENT_SOURCE_DIR}/data/earth_series_epv00.txt
  COMMENT "Generating the Earth series tables"
  VERBATIM)
target_sources(velmor_coords PRIVATE ${_vcoords_earth_cpp})
