# The headless frame of the widget tests.
if(TARGET fendrix_widget_rag_sidebar_tests)
  target_link_libraries(fendrix_widget_rag_sidebar_tests PRIVATE fendrix_widget_testing)
endif()
# The benchmark builds its frames on the same headless frame.
if(TARGET fendrix_widget_rag_sidebar_bench)
  target_link_libraries(fendrix_widget_rag_sidebar_bench PRIVATE fendrix_widget_testing)
endif()
# The gallery's real-window tests of the scenes "cajon" and "dock".
include(${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/vitrina/pruebas.cmake)
fendrix_widget_vitrina_tests(fendrix_widget_rag_sidebar)
