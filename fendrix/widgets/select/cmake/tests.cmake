# The headless frame of the widget tests and the benchmark; the gallery's
# real-window tests of the scene "select".
if(TARGET fendrix_widget_select_tests)
  target_link_libraries(fendrix_widget_select_tests PRIVATE fendrix_widget_testing)
endif()
# The benchmark's frames are built on the same headless frame.
if(TARGET fendrix_widget_select_bench)
  target_link_libraries(fendrix_widget_select_bench PRIVATE fendrix_widget_testing)
endif()
include(${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/vitrina/pruebas.cmake)
fendrix_widget_vitrina_tests(fendrix_widget_select)
