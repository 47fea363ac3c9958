# The city search's tests answer from a loopback server speaking the
# geocoder's wire format; no test reaches the network.
if(TARGET velmor_app_fendrix_tests)
  target_link_libraries(velmor_app_fendrix_tests PRIVATE platform_http_testing)
endif()
