# The headless frame of the widget tests; the gallery's real-window tests.
if(TARGET fendrix_widget_tree_tests)
  target_link_libraries(fendrix_widget_tree_tests PRIVATE fendrix_widget_testing)
endif()
if(TARGET fendrix_widget_tree_bench)
  target_link_libraries(fendrix_widget_tree_bench PRIVATE fendrix_widget_testing)
endif()
include(${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/vitrina/pruebas.cmake)
fendrix_widget_vitrina_tests(fendrix_widget_tree)
