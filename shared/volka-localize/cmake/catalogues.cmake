# The three built-in catalogues become constant data of the library: each
# data/*.ftl file is turned into a byte array at build time, so nothing is
# read at run time. (The script is named .in so that the library's fragment
# glob does not include it.)
set(_vl_catalogues es-PE qu-PE en-US)
set(_vl_inputs)
foreach(_c IN LISTS _vl_catalogues)
  list(APPEND _vl_inputs ${CMAKE_CURRENT_SOURCE_DIR}/data/${_c}.ftl)
endforeach()
set(_vl_out ${CMAKE_CURRENT_BINARY_DIR}/catalogues_data.cpp)
add_custom_command(
  OUTPUT ${_vl_out}
  COMMAND ${CMAKE_COMMAND} -DOUT=${_vl_out} -DDIR=${CMAKE_CURRENT_SOURCE_DIR}/data
          -DCATALOGUES=es-PE,qu-PE,en-US -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed.cmake.in
  DEPENDS ${_vl_inputs} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed.cmake.in
  COMMENT "Embedding the built-in Fluent catalogues"
  VERBATIM)
target_sources(volka_localize PRIVATE ${_vl_out})
if(TARGET volka_localize_tests)
  target_compile_definitions(volka_localize_tests PRIVATE
    VELMOR_SOURCE_ROOT="${CMAKE_SOURCE_DIR}" VELMOR_CATALOGUE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
endif()
# The differential check runs @fluent/bundle under nodejs, as platform-fluent's tests do.
if(TARGET volka_localize_tests)
  target_link_libraries(volka_localize_tests PRIVATE platform_json)
  target_compile_definitions(volka_localize_tests PRIVATE VELMOR_NODE="${VELMOR_NODE}"
                             VELMOR_NODE_TOOLS="${VELMOR_NODE_TOOLS}")
endif()
# The side-by-side listing of the three catalogues, for reading them through.
add_executable(volka_localize_listing ${CMAKE_CURRENT_SOURCE_DIR}/tools/listing.cpp)
target_include_directories(volka_localize_listing PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(volka_localize_listing PRIVATE volka_localize)
