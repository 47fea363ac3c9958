# The JSON case-table loop: header-only, apart from the counter so that tests
# linking it keep the standard operator new.
add_library(platform_testkit_json INTERFACE)
target_include_directories(platform_testkit_json INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/json/include)
target_link_libraries(platform_testkit_json INTERFACE platform_json GTest::gtest)
