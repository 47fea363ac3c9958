# The golden cases are JSON files read by the tests through nlohmann-json.
if(TARGET fendrix_layout_tests)
  find_package(nlohmann_json 3.11 REQUIRED)
  target_link_libraries(fendrix_layout_tests PRIVATE nlohmann_json::nlohmann_json)
  target_compile_definitions(fendrix_layout_tests PRIVATE
    FENDRIX_LAYOUT_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden")
endif()
