# VSOP2013 series: data/vsop2013.tsv → one static table source per body,
# written at build time (nine sources so that they compile in parallel).
add_executable(velmor_ephemeris_vsop_tables ${CMAKE_CURRENT_LIST_DIR}/../tools/vsop_tables.cpp)
target_include_directories(velmor_ephemeris_vsop_tables PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
set(_vsop_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(_vsop_out "")
foreach(_body mercury venus emb mars jupiter saturn uranus neptune pluto)
  list(APPEND _vsop_out ${_vsop_dir}/vsop2013_${_body}.cpp)
endforeach()
add_custom_command(
  OUTPUT ${_vsop_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_vsop_dir}
  COMMAND velmor_ephemeris_vsop_tables ${CMAKE_CURRENT_LIST_DIR}/../data/vsop2013.tsv ${_vsop_dir}
  DEPENDS velmor_ephemeris_vsop_tables ${CMAKE_CURRENT_LIST_DIR}/../data/vsop2013.tsv
  COMMENT "Generating VSOP2013 tables"
  VERBATIM)
target_sources(velmor_ephemeris PRIVATE ${_vsop_out})
# Each table names its arrays alike, and is large enough to be a unit alone.
set_source_files_properties(${_vsop_out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
