# The client talks to loopback servers, and once to nghttpd over HTTP/2.
if(TARGET zarko_llm_cohere_tests)
  target_link_libraries(zarko_llm_cohere_tests PRIVATE zarko_llm_testing)
endif()
