# The TAI−UTC table is built into the library from data/tai-utc.tsv at build
# time; the tests compare against ERFA (test-only oracle).
add_executable(velmor_time_tai_utc_gen ${CMAKE_CURRENT_SOURCE_DIR}/tools/tai_utc_table_gen.cpp)
set(_velmor_time_tai_utc_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/tai_utc_table.cpp)
add_custom_command(
  OUTPUT ${_velmor_time_tai_utc_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND velmor_time_tai_utc_gen ${CMAKE_CURRENT_SOURCE_DIR}/data/tai-utc.tsv ${_velmor_time_tai_utc_cpp}
  DEPENDS velmor_time_tai_utc_gen ${CMAKE_CURRENT_SOURCE_DIR}/data/tai-utc.tsv
  COMMENT "Generating the TAI-UTC table"
  VERBATIM)
target_sources(velmor_time PRIVATE ${_velmor_time_tai_utc_cpp})

if(TARGET velmor_time_tests)
  target_link_libraries(velmor_time_tests PRIVATE oracle::erfa)
endif()
if(TARGET velmor_time_bench)
  target_link_libraries(velmor_time_bench PRIVATE oracle::erfa)
endif()

# The Fairhead & Bretagnon TDB−TT series, from data/fairhd.tsv.
add_executable(velmor_time_fairhd_gen ${CMAKE_CURRENT_SOURCE_DIR}/tools/fairhd_table_gen.cpp)
set(_velmor_time_fairhd_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/fairhd_table.cpp)
add_custom_command(
  OUTPUT ${_velmor_time_fairhd_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND velmor_time_fairhd_gen ${CMAKE_CURRENT_SOURCE_DIR}/data/fairhd.tsv ${_velmor_time_fairhd_cpp}
  DEPENDS velmor_time_fairhd_gen ${CMAKE_CURRENT_SOURCE_DIR}/data/fairhd.tsv
  COMMENT "Generating the TDB-TT series table"
  VERBATIM)
target_sources(velmor_time PRIVATE ${_velmor_time_fairhd_cpp})
