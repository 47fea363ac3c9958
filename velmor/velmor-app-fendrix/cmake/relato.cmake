# The narrative's tests talk to the mock client and to loopback servers that
# speak the providers' real wire format; nothing reaches the network.
if(TARGET velmor_app_fendrix_tests)
  target_link_libraries(velmor_app_fendrix_tests PRIVATE zarko_llm_mock zarko_llm_testing platform_http_testing)
endif()
