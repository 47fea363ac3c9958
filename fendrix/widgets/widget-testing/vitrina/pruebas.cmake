# A widget library's real-window tests over the gallery, called from a cmake
# fragment of the library:
#
#   include(${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/vitrina/pruebas.cmake)
#   fendrix_widget_vitrina_tests(fendrix_widget_scroll)
#
# builds its xtests/ (own X server) and busxtests/ (own session bus and
# accessibility bus), when present, each with the gallery built first, its
# path as FENDRIX_WIDGET_VITRINA and the gallery's window helpers
# (fendrix_widget_testing_x/vitrina_x.hpp); the bus tests also get libatspi
# and the accessibility bridge's bus-test client (client.hpp).
include_guard(GLOBAL)
function(fendrix_widget_vitrina_tests NAME)
  set(FENDRIX_WIDGET_TESTING_X_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../xtesting)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FENDRIX_WIDGET_ATSPI REQUIRED IMPORTED_TARGET atspi-2 gio-2.0)
  velmor_xtests(${NAME} DEPS platform_window_testing platform_gpu_testing fendrix_widget_testing)
  velmor_dbus_xtests(${NAME} DEPS platform_window_testing platform_gpu_testing fendrix_widget_testing
                     PkgConfig::FENDRIX_WIDGET_ATSPI platform_accessibility platform_window)
  set(_x_src ${FENDRIX_WIDGET_TESTING_X_DIR}/src/vitrina_x.cpp)
  foreach(_t ${NAME}_xtests ${NAME}_busxtests)
    if(TARGET ${_t})
      target_sources(${_t} PRIVATE ${_x_src})
      target_include_directories(${_t} PRIVATE ${FENDRIX_WIDGET_TESTING_X_DIR}/include)
      add_dependencies(${_t} fendrix_widget_vitrina)
      target_compile_definitions(${_t} PRIVATE FENDRIX_WIDGET_VITRINA="$<TARGET_FILE:fendrix_widget_vitrina>")
    endif()
  endforeach()
  if(TARGET ${NAME}_busxtests)
    target_include_directories(${NAME}_busxtests PRIVATE ${PROJECT_SOURCE_DIR}/platform/accessibility/bustests)
  endif()
  # Xlib's macros would reach the files batched after it.
  set_source_files_properties(${_x_src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
