# The world-map test asks Python's json for the expected reading of the data file.
if(TARGET kirvan_geo_core_tests)
  target_compile_definitions(kirvan_geo_core_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}"
    KIRVAN_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
    KIRVAN_WORLD_FILE="${CMAKE_CURRENT_SOURCE_DIR}/data/countries-110m.geojson")
endif()
# Distances against ERFA's angular separation; path lengths against networkx.
if(TARGET kirvan_geo_core_tests)
  target_link_libraries(kirvan_geo_core_tests PRIVATE oracle_erfa)
endif()
# Vector tiles against the reference decoder (npm, under nodejs; see scripts/npm-tools.sh).
if(TARGET kirvan_geo_core_tests)
  target_compile_definitions(kirvan_geo_core_tests PRIVATE KIRVAN_NODE_MODULES="${CMAKE_SOURCE_DIR}/.tools/npm/node_modules")
endif()
