# The wheel's end-to-end test draws a chart computed by the engine (tests only).
if(TARGET velmor_render_tests)
  target_link_libraries(velmor_render_tests PRIVATE velmor_engine)
endif()
