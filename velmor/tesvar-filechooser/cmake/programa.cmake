# sd-bus for the portal stays inside the library's sources.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESVAR_SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
target_link_libraries(tesvar_filechooser PRIVATE PkgConfig::TESVAR_SYSTEMD)

# The program, from programa/ (outside src/, so the library's glob leaves
# its main out), built into velmor-app-fendrix's output directory: the
# application looks for the chooser beside its own executable first.
add_executable(tesvar_filechooser_programa ${CMAKE_CURRENT_SOURCE_DIR}/programa/main.cpp)
set_target_properties(tesvar_filechooser_programa PROPERTIES OUTPUT_NAME tesvar-filechooser UNITY_BUILD OFF
                      RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:velmor_app_fendrix_programa>)
target_link_libraries(tesvar_filechooser_programa PRIVATE tesvar_filechooser fendrix_ui)

# The tests read the answers back with the application's own chooser module
# and run the built program.
if(TARGET tesvar_filechooser_tests)
  target_link_libraries(tesvar_filechooser_tests PRIVATE velmor_app_fendrix)
  add_dependencies(tesvar_filechooser_tests tesvar_filechooser_programa)
  target_compile_definitions(tesvar_filechooser_tests PRIVATE TESVAR_FILECHOOSER="$<TARGET_FILE:tesvar_filechooser_programa>")
endif()

# The portal path against a stand-in portal of the test's own on its own
# session bus (bustests/).
velmor_dbus_tests(tesvar_filechooser DEPS PkgConfig::TESVAR_SYSTEMD velmor_app_fendrix platform_window_testing)
if(TARGET tesvar_filechooser_bustests)
  add_dependencies(tesvar_filechooser_bustests tesvar_filechooser_programa)
  target_compile_definitions(tesvar_filechooser_bustests PRIVATE
                             TESVAR_FILECHOOSER="$<TARGET_FILE:tesvar_filechooser_programa>")
  target_include_directories(tesvar_filechooser_bustests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()

# The own window in the real program (busxtests/): Velmor's library drawer
# exports and imports a group through the chooser beside it, both found
# through AT-SPI on a bus of the test's own and driven with xdotool under an
# X server of its own.
pkg_check_modules(TESVAR_ATSPI REQUIRED IMPORTED_TARGET atspi-2 gio-2.0)
velmor_dbus_xtests(tesvar_filechooser DEPS PkgConfig::TESVAR_ATSPI platform_window_testing platform_gpu_testing
                   velmor_app_fendrix)
if(TARGET tesvar_filechooser_busxtests)
  add_dependencies(tesvar_filechooser_busxtests tesvar_filechooser_programa velmor_app_fendrix_programa)
  target_compile_definitions(tesvar_filechooser_busxtests PRIVATE
                             VELMOR_APP_PROGRAMA="$<TARGET_FILE:velmor_app_fendrix_programa>"
                             TESVAR_FILECHOOSER="$<TARGET_FILE:tesvar_filechooser_programa>")
  target_include_directories(tesvar_filechooser_busxtests PRIVATE ${PROJECT_SOURCE_DIR}/platform/accessibility/bustests
                             ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()
