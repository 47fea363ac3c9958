# ELP/MPP02 series: data/*.tsv → static tables, written at build time.
add_executable(velmor_ephemeris_elp_tables ${CMAKE_CURRENT_LIST_DIR}/../tools/elp_tables.cpp)
set(_elp_out ${CMAKE_CURRENT_BINARY_DIR}/generated/elp_mpp02_tables.cpp)
add_custom_command(
  OUTPUT ${_elp_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND velmor_ephemeris_elp_tables
          ${CMAKE_CURRENT_LIST_DIR}/../data/elpmpp02_main.tsv
          ${CMAKE_CURRENT_LIST_DIR}/../data/elpmpp02_pert.tsv
          ${_elp_out}
  DEPENDS velmor_ephemeris_elp_tables
          ${CMAKE_CURRENT_LIST_DIR}/../data/elpmpp02_main.tsv
          ${CMAKE_CURRENT_LIST_DIR}/../data/elpmpp02_pert.tsv
  COMMENT "Generating ELP/MPP02 tables"
  VERBATIM)
target_sources(velmor_ephemeris PRIVATE ${_elp_out})
set_source_files_properties(${_elp_out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

if(TARGET velmor_ephemeris_tests)
  target_link_libraries(velmor_ephemeris_tests PRIVATE oracle::swe)
endif()
if(TARGET velmor_ephemeris_bench)
  target_link_libraries(velmor_ephemeris_bench PRIVATE oracle::swe)
endif()
