# Chebyshev tables fitted to the analytic theories at build time by our own
# tool (tools/fit_tables.cpp, linked with the series it fits), then linked
# into the library through .incbin; the tables are never in the source tree.
include(${CMAKE_SOURCE_DIR}/cmake/velmor_embed.cmake)
find_package(Threads REQUIRED)
set(_fit_out ${CMAKE_CURRENT_BINARY_DIR}/generated/fitted_tables.bin)
# A second build of the same tree (CI's sanitizer build) can take the tables
# another build fitted rather than fit them again: the fit is a minute under
# the sanitizers, and its result does not depend on the build's flags.
set(VELMOR_FITTED_TABLES_FROM "" CACHE FILEPATH "fitted_tables.bin made by another build of this tree, copied instead of fitted")
if(VELMOR_FITTED_TABLES_FROM)
  if(NOT EXISTS ${VELMOR_FITTED_TABLES_FROM})
    message(FATAL_ERROR "VELMOR_FITTED_TABLES_FROM: no file ${VELMOR_FITTED_TABLES_FROM}")
  endif()
  add_custom_command(
    OUTPUT ${_fit_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND ${CMAKE_COMMAND} -E copy ${VELMOR_FITTED_TABLES_FROM} ${_fit_out}
    DEPENDS ${VELMOR_FITTED_TABLES_FROM}
    COMMENT "Taking the fitted Chebyshev tables from ${VELMOR_FITTED_TABLES_FROM}"
    VERBATIM)
else()
  add_executable(velmor_sky_fit_tables ${CMAKE_CURRENT_LIST_DIR}/../tools/fit_tables.cpp)
  target_include_directories(velmor_sky_fit_tables PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src ${CMAKE_CURRENT_LIST_DIR}/../include)
  target_link_libraries(velmor_sky_fit_tables PRIVATE velmor_ephemeris velmor_coords velmor_time velmor_core Threads::Threads)
  add_custom_command(
    OUTPUT ${_fit_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND velmor_sky_fit_tables ${_fit_out}
    DEPENDS velmor_sky_fit_tables
    COMMENT "Fitting Chebyshev tables to VSOP2013 and ELP/MPP02"
    VERBATIM)
endif()
target_sources(velmor_sky PRIVATE ${_fit_out})
velmor_embed_file(velmor_sky velmor_sky_fitted_tables ${_fit_out})
