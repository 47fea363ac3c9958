# The dialogs' host, the chrome's demo and the program itself as an
# assistive technology sees them (busxtests/): libatspi on a session bus of
# the test's own, around an X server of its own; the tests click and type
# with xdotool and capture the window.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELMOR_APP_ATSPI REQUIRED IMPORTED_TARGET atspi-2 gio-2.0)
velmor_dbus_xtests(velmor_app_fendrix DEPS PkgConfig::VELMOR_APP_ATSPI platform_window_testing platform_window
                   fendrix_widget_testing platform_gpu_testing platform_accessibility fendrix_ui)
if(TARGET velmor_app_fendrix_busxtests)
  add_dependencies(velmor_app_fendrix_busxtests velmor_app_fendrix_host velmor_chrome_demo velmor_app_fendrix_programa)
  # The program's print goes to the stand-in viewer of cmake/print.cmake.
  if(TARGET velmor_app_fendrix_visor_falso)
    add_dependencies(velmor_app_fendrix_busxtests velmor_app_fendrix_visor_falso)
  endif()
  target_compile_definitions(velmor_app_fendrix_busxtests PRIVATE
                             VELMOR_VISOR_FALSO_DIR="${CMAKE_CURRENT_BINARY_DIR}/visor_falso")
  # A group file's round trip answers the program's chooser with the stand-in
  # of cmake/app.cmake, and reads the file and the library with python3.
  if(TARGET velmor_app_fendrix_chooser_falso)
    add_dependencies(velmor_app_fendrix_busxtests velmor_app_fendrix_chooser_falso)
  endif()
  target_compile_definitions(velmor_app_fendrix_busxtests PRIVATE
                             VELMOR_CHOOSER_FALSO_DIR="${CMAKE_CURRENT_BINARY_DIR}/chooser_falso"
                             VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
  target_compile_definitions(velmor_app_fendrix_busxtests PRIVATE VELMOR_APP_HOST="$<TARGET_FILE:velmor_app_fendrix_host>"
                             FENDRIX_UI_DEMO="$<TARGET_FILE:velmor_chrome_demo>"
                             VELMOR_APP_PROGRAMA="$<TARGET_FILE:velmor_app_fendrix_programa>")
  target_include_directories(velmor_app_fendrix_busxtests PRIVATE ${PROJECT_SOURCE_DIR}/platform/accessibility/bustests
                             ${CMAKE_CURRENT_SOURCE_DIR}/xtests ${PROJECT_SOURCE_DIR}/fendrix/fendrix-ui/xtests)
  # Xlib's macros, which the demo's window helpers bring in, would reach the
  # files batched after it.
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/busxtests/menus_a11y_test.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/busxtests/biblioteca_a11y_test.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/busxtests/escala_a11y_test.cpp
                              TARGET_DIRECTORY velmor_app_fendrix_busxtests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
