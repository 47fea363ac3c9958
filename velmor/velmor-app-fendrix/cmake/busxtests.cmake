# The dialogs' host as an assistive technology sees it (busxtests/): libatspi
# on a session bus of the test's own, around an X server of its own.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELMOR_APP_ATSPI REQUIRED IMPORTED_TARGET atspi-2 gio-2.0)
velmor_dbus_xtests(velmor_app_fendrix DEPS PkgConfig::VELMOR_APP_ATSPI platform_window_testing platform_window
                   fendrix_widget_testing)
if(TARGET velmor_app_fendrix_busxtests)
  add_dependencies(velmor_app_fendrix_busxtests velmor_app_fendrix_host)
  target_compile_definitions(velmor_app_fendrix_busxtests PRIVATE VELMOR_APP_HOST="$<TARGET_FILE:velmor_app_fendrix_host>")
  target_include_directories(velmor_app_fendrix_busxtests PRIVATE ${PROJECT_SOURCE_DIR}/platform/accessibility/bustests)
endif()
