# The reader-case tables run through the test kit's loop.
if(TARGET platform_json_tests)
  target_link_libraries(platform_json_tests PRIVATE platform_testkit_json)
endif()
