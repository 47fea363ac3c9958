# The headless frame of the widget tests.
if(TARGET fendrix_widget_switch_tests)
  target_link_libraries(fendrix_widget_switch_tests PRIVATE fendrix_widget_testing)
endif()
