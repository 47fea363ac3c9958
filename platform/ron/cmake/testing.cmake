# The reference reader's committed answers are read through the test support library.
if(TARGET platform_ron_tests)
  target_link_libraries(platform_ron_tests PRIVATE platform_ron_testing)
endif()
