# ERFA checks the sphere samplers and the galactic equator (tests only).
if(TARGET velmor_render_tests)
  target_link_libraries(velmor_render_tests PRIVATE oracle::erfa)
endif()
