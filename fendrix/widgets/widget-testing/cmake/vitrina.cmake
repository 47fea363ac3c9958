# The widget gallery (vitrina/): one program over the real runtime, its
# scenes one file each, compiled one by one so that file-local names of two
# scenes never meet in a unity batch.
find_package(SDL2 REQUIRED)
file(GLOB _vitrina_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/vitrina/*.cpp)
add_executable(fendrix_widget_vitrina ${_vitrina_src})
set_target_properties(fendrix_widget_vitrina PROPERTIES UNITY_BUILD OFF)
target_include_directories(fendrix_widget_vitrina PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/vitrina)
# The widget libraries whose scenes it shows, one a line.
target_link_libraries(fendrix_widget_vitrina PRIVATE fendrix_ui fmt::fmt
  fendrix_widget_scroll
  fendrix_widget_badge
  fendrix_widget_panel
  fendrix_widget_skeleton
  fendrix_widget_slider
  fendrix_widget_segmented
  fendrix_widget_switch
  fendrix_widget_calendar
  fendrix_lottie
  fendrix_widget_dock_rail
  fendrix_widget_rag_sidebar
  fendrix_widget_tree
  fendrix_widget_context_menu
  fendrix_widget_select
)

# PNG files of headless frames, through the real-window tests' writer.
target_link_libraries(fendrix_widget_testing PRIVATE platform_gpu_testing)
