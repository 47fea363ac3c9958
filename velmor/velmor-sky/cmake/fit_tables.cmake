# Chebyshev tables fitted to the analytic theories at build time by our own
# tool (tools/fit_tables.cpp, linked with the series it fits), then linked
# into the library through .incbin; the tables are never in the source tree.
include(${CMAKE_SOURCE_DIR}/cmake/velmor_embed.cmake)
find_package(Threads REQUIRED)
add_executable(velmor_sky_fit_tables ${CMAKE_CURRENT_LIST_DIR}/../tools/fit_tables.cpp)
target_include_directories(velmor_sky_fit_tables PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src ${CMAKE_CURRENT_LIST_DIR}/../include)
target_link_libraries(velmor_sky_fit_tables PRIVATE velmor_ephemeris velmor_coords velmor_time velmor_core Threads::Threads)
set(_fit_out ${CMAKE_CURRENT_BINARY_DIR}/generated/fitted_tables.bin)
add_custom_command(
  OUTPUT ${_fit_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND velmor_sky_fit_tables ${_fit_out}
  DEPENDS velmor_sky_fit_tables
  COMMENT "Fitting Chebyshev tables to VSOP2013 and ELP/MPP02"
  VERBATIM)
target_sources(velmor_sky PRIVATE ${_fit_out})
velmor_embed_file(velmor_sky velmor_sky_fitted_tables ${_fit_out})
