# The sphere's test checks its bright stars against ERFA's ecliptic coordinates.
if(TARGET velmor_app_fendrix_tests)
  target_link_libraries(velmor_app_fendrix_tests PRIVATE oracle::erfa)
endif()
