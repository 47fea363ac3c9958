# The screen test rasterises on the CPU and writes its picture with Cairo.
if(TARGET fendrix_widget_dock_rail_tests)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(DR_CAIRO REQUIRED IMPORTED_TARGET cairo)
  target_link_libraries(fendrix_widget_dock_rail_tests PRIVATE PkgConfig::DR_CAIRO platform_vector_raster fendrix_text)
  target_compile_definitions(fendrix_widget_dock_rail_tests PRIVATE
    FENDRIX_DOCK_RAIL_SHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
endif()
# The benchmark paints the tests' gallery rails.
if(TARGET fendrix_widget_dock_rail_bench)
  target_sources(fendrix_widget_dock_rail_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/support.cpp)
  target_include_directories(fendrix_widget_dock_rail_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(fendrix_widget_dock_rail_bench PRIVATE fendrix_text)
endif()
# The gallery's real-window test of the scene "rail".
include(${PROJECT_SOURCE_DIR}/fendrix/widgets/widget-testing/vitrina/pruebas.cmake)
fendrix_widget_vitrina_tests(fendrix_widget_dock_rail)
