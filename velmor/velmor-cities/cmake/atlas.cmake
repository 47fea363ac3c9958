# The atlas text becomes a generated source of the library (tools/embed_atlas.cpp).
add_executable(velmor_cities_embed_atlas ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_atlas.cpp)
set(_velmor_cities_atlas_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/atlas_text.cpp)
add_custom_command(
  OUTPUT ${_velmor_cities_atlas_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND velmor_cities_embed_atlas ${CMAKE_CURRENT_SOURCE_DIR}/data/cities.tsv ${_velmor_cities_atlas_cpp}
  DEPENDS velmor_cities_embed_atlas ${CMAKE_CURRENT_SOURCE_DIR}/data/cities.tsv
  COMMENT "Embedding the city atlas"
  VERBATIM)
target_sources(velmor_cities PRIVATE ${_velmor_cities_atlas_cpp})

if(TARGET velmor_cities_tests)
  # ERFA's eraSeps is the distance oracle; Python's zoneinfo the offset oracle.
  target_link_libraries(velmor_cities_tests PRIVATE oracle::erfa)
  target_compile_definitions(velmor_cities_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
