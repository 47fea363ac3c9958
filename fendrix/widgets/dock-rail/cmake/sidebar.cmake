# The rail builds the sidebar's messages (header-only in its state.hpp) and is
# linked by the sidebar, so it takes the sidebar's headers and never its
# library.
target_include_directories(fendrix_widget_dock_rail PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}/../rag-sidebar/include)
