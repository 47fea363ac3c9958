# The chrome's demo program (test code, xtests/demo/) and its real-window
# tests, which start it through the runtime demo's launcher.
add_executable(velmor_chrome_demo ${CMAKE_CURRENT_SOURCE_DIR}/xtests/demo/main.cc)
set_target_properties(velmor_chrome_demo PROPERTIES UNITY_BUILD OFF)
target_link_libraries(velmor_chrome_demo PRIVATE fendrix_ui velmor_app_fendrix velmor_engine fmt::fmt)
if(TARGET velmor_app_fendrix_xtests)
  add_dependencies(velmor_app_fendrix_xtests velmor_chrome_demo)
  target_link_libraries(velmor_app_fendrix_xtests PRIVATE fendrix_ui)
  target_include_directories(velmor_app_fendrix_xtests PRIVATE ${PROJECT_SOURCE_DIR}/fendrix/fendrix-ui/xtests)
  target_compile_definitions(velmor_app_fendrix_xtests PRIVATE FENDRIX_UI_DEMO="$<TARGET_FILE:velmor_chrome_demo>")
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/xtests/chrome_demo_xtest.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/xtests/lienzos_xtest.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/xtests/cielo_xtest.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/xtests/rectificador_xtest.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/xtests/herramientas_xtest.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/xtests/birrueda_xtest.cpp
                              TARGET_DIRECTORY velmor_app_fendrix_xtests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
# The chrome demo's print pane test starts the print in the demo's window
# with the stand-in viewer of cmake/print.cmake.
if(TARGET velmor_app_fendrix_xtests)
  add_dependencies(velmor_app_fendrix_xtests velmor_app_fendrix_visor_falso)
  target_compile_definitions(velmor_app_fendrix_xtests PRIVATE
                             VELMOR_VISOR_FALSO_DIR="${CMAKE_CURRENT_BINARY_DIR}/visor_falso")
endif()
