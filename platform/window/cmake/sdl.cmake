# SDL2 and Xlib stay out of the public headers: only src/ and the tests see
# them. X11's headers define macros (None, Bool, Status) that must not meet
# other sources of a unity batch, so their one file is compiled alone.
find_package(SDL2 REQUIRED)
find_package(X11 REQUIRED)
target_link_libraries(platform_window PRIVATE SDL2::SDL2 X11::X11 X11::Xcursor fmt::fmt)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/sdl/x11_extras.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
if(TARGET platform_window_tests)
  target_link_libraries(platform_window_tests PRIVATE SDL2::SDL2 fmt::fmt)
endif()
if(TARGET platform_window_bench)
  target_link_libraries(platform_window_bench PRIVATE SDL2::SDL2)
endif()

# Real-display test support, for this library's x-tests and those of the
# libraries above it: commands, WM_DELETE_WINDOW, the server's cursor, and
# the launcher that starts a program and follows its window, output and end.
add_library(platform_window_testing OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/testing/src/x_helpers.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/testing/src/launcher.cpp)
target_include_directories(platform_window_testing PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/testing/include)
target_link_libraries(platform_window_testing PUBLIC X11::X11 X11::Xcursor X11::Xfixes platform_xdg)

velmor_xtests(platform_window DEPS platform_window_testing SDL2::SDL2 fmt::fmt)
if(TARGET platform_window_xtests)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/xtests/x_error_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
