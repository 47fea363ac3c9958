# The tests talk to loopback servers; nodejs is the oracle of form encoding.
if(TARGET platform_http_tests)
  target_link_libraries(platform_http_tests PRIVATE platform_http_testing)
endif()
