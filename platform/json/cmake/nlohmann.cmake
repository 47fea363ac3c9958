# The reader drives nlohmann-json's SAX parser; nothing of it shows in our headers.
find_package(nlohmann_json 3.11 REQUIRED)
target_link_libraries(platform_json PRIVATE nlohmann_json::nlohmann_json)
if(TARGET platform_json_tests)
  target_compile_definitions(platform_json_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
