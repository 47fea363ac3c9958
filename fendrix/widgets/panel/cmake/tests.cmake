# The headless frame of the widget tests.
if(TARGET fendrix_widget_panel_tests)
  target_link_libraries(fendrix_widget_panel_tests PRIVATE fendrix_widget_testing)
endif()
