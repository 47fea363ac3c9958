# The application's gallery, velmor_app_fendrix_vitrina (test code): the
# widget kit's gallery program (its main, registry and message record) with
# the scenes of xtests/vitrina/*.cc, which the x-test glob leaves alone. The
# kit's own gallery must not link Velmor, so this one is a program of its
# own. Its real-window tests (xtests/) start it through the kit's launcher.
set(_vaf_vitrina_kit ${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/vitrina)
set(_vaf_vitrina_x ${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/xtesting)
file(GLOB _vaf_escenas CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/xtests/vitrina/*.cc)
find_package(SDL2 REQUIRED)
add_executable(velmor_app_fendrix_vitrina ${_vaf_vitrina_kit}/main.cpp ${_vaf_escenas})
set_target_properties(velmor_app_fendrix_vitrina PROPERTIES UNITY_BUILD OFF)
target_include_directories(velmor_app_fendrix_vitrina PRIVATE ${_vaf_vitrina_kit}
                           ${CMAKE_CURRENT_SOURCE_DIR}/xtests/vitrina ${CMAKE_CURRENT_SOURCE_DIR}/tests/vistas)
target_link_libraries(velmor_app_fendrix_vitrina PRIVATE fendrix_ui velmor_app_fendrix velmor_engine fendrix_lottie fmt::fmt)
# The dialogs' real-window host (xtests/host/*.cc, which the x-test glob leaves
# alone): the model with a dialog open, its city row, the new-city rows and the
# drop-down, over the dialogs' own operations.
file(GLOB _vaf_host CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/xtests/host/*.cc)
add_executable(velmor_app_fendrix_host ${_vaf_host})
set_target_properties(velmor_app_fendrix_host PROPERTIES UNITY_BUILD OFF)
target_link_libraries(velmor_app_fendrix_host PRIVATE fendrix_ui velmor_app_fendrix)

velmor_xtests(velmor_app_fendrix DEPS platform_window_testing platform_gpu_testing fendrix_widget_testing)
if(TARGET velmor_app_fendrix_xtests)
  set(_vaf_x_src ${_vaf_vitrina_x}/src/vitrina_x.cpp)
  target_sources(velmor_app_fendrix_xtests PRIVATE ${_vaf_x_src})
  target_include_directories(velmor_app_fendrix_xtests PRIVATE ${_vaf_vitrina_x}/include
                             ${CMAKE_CURRENT_SOURCE_DIR}/tests/vistas)
  add_dependencies(velmor_app_fendrix_xtests velmor_app_fendrix_vitrina)
  target_compile_definitions(velmor_app_fendrix_xtests PRIVATE
                             FENDRIX_WIDGET_VITRINA="$<TARGET_FILE:velmor_app_fendrix_vitrina>"
                             VELMOR_LOTTIE_VACIO="${PROJECT_SOURCE_DIR}/fendrix/fendrix-lottie/tests/data/vacio.json")
  # Xlib's macros would reach the files batched after it.
  set_source_files_properties(${_vaf_x_src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  add_dependencies(velmor_app_fendrix_xtests velmor_app_fendrix_host)
  target_compile_definitions(velmor_app_fendrix_xtests PRIVATE VELMOR_APP_HOST="$<TARGET_FILE:velmor_app_fendrix_host>")
  # The host's online searches go to a loopback geocoder of the test process.
  target_link_libraries(velmor_app_fendrix_xtests PRIVATE platform_http_testing)
endif()
