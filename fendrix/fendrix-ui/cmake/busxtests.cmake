# The demo as an assistive technology sees it (busxtests/): libatspi in the
# test, the bridge's own bus-test client helpers, the demo started by the test.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FENDRIX_UI_ATSPI REQUIRED IMPORTED_TARGET atspi-2 gio-2.0)
velmor_dbus_xtests(fendrix_ui DEPS PkgConfig::FENDRIX_UI_ATSPI platform_window_testing platform_window)
if(TARGET fendrix_ui_busxtests)
  add_dependencies(fendrix_ui_busxtests fendrix_ui_demo)
  target_compile_definitions(fendrix_ui_busxtests PRIVATE FENDRIX_UI_DEMO="$<TARGET_FILE:fendrix_ui_demo>")
  target_include_directories(fendrix_ui_busxtests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/xtests
                             ${PROJECT_SOURCE_DIR}/platform/accessibility/bustests)
endif()
