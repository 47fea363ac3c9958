# The reader-case tables run through the test kit's loop.
if(TARGET velmor_model_tests)
  target_link_libraries(velmor_model_tests PRIVATE platform_testkit_json)
endif()
