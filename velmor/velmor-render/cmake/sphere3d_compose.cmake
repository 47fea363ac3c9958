# Swiss Ephemeris places the chart angles the sphere's horizon must pass through (tests only).
if(TARGET velmor_render_tests)
  target_link_libraries(velmor_render_tests PRIVATE oracle::swe)
endif()
