# The headless frame of the widget tests.
if(TARGET fendrix_widget_slider_tests)
  target_link_libraries(fendrix_widget_slider_tests PRIVATE fendrix_widget_testing)
endif()
# The gallery's scene "controles" (all the small controls) in a real window.
include(${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/vitrina/pruebas.cmake)
fendrix_widget_vitrina_tests(fendrix_widget_slider)
