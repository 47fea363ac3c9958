# The IAU 2000A nutation and IAU 2006 CIO-locator series are compiled in as
# constant tables, generated from the text tables of data/ at build time.
add_executable(velmor_core_series_tables ${CMAKE_CURRENT_SOURCE_DIR}/tools/series_tables.cpp)
set(_vc_series_inputs
  ${CMAKE_CURRENT_SOURCE_DIR}/data/nutation_lunisolar.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/data/nutation_planetary.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/data/cio_locator_s06.txt)
set(_vc_series_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/series_tables.cpp)
add_custom_command(
  OUTPUT ${_vc_series_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND velmor_core_series_tables ${CMAKE_CURRENT_SOURCE_DIR}/data ${_vc_series_cpp}
  DEPENDS velmor_core_series_tables ${_vc_series_inputs}
  COMMENT "Generating the nutation and CIO-locator series tables"
  VERBATIM)
target_sources(velmor_core PRIVATE ${_vc_series_cpp})
