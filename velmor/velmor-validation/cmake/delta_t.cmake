# ΔT spline: data/deltat/s15-2020.tsv → a static table, written at build time.
add_executable(velmor_validation_delta_t_table ${CMAKE_CURRENT_LIST_DIR}/../tools/delta_t_table.cpp)
target_include_directories(velmor_validation_delta_t_table PRIVATE ${PROJECT_SOURCE_DIR}/velmor/velmor-ephemeris/tools)
set(_dt_out ${CMAKE_CURRENT_BINARY_DIR}/generated/delta_t_spline.cpp)
add_custom_command(
  OUTPUT ${_dt_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND velmor_validation_delta_t_table ${CMAKE_CURRENT_LIST_DIR}/../data/deltat/s15-2020.tsv ${_dt_out}
  DEPENDS velmor_validation_delta_t_table ${CMAKE_CURRENT_LIST_DIR}/../data/deltat/s15-2020.tsv
  COMMENT "Generating the ΔT spline table"
  VERBATIM)
target_sources(velmor_validation PRIVATE ${_dt_out})
