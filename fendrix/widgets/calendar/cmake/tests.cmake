# The headless frame of the widget tests.
if(TARGET fendrix_widget_calendar_tests)
  target_link_libraries(fendrix_widget_calendar_tests PRIVATE fendrix_widget_testing)
endif()
if(TARGET fendrix_widget_calendar_bench)
  target_link_libraries(fendrix_widget_calendar_bench PRIVATE fendrix_widget_testing)
endif()
# The gallery's scenes "calendario" and "calendario-rango" in a real window.
include(${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/vitrina/pruebas.cmake)
fendrix_widget_vitrina_tests(fendrix_widget_calendar)
