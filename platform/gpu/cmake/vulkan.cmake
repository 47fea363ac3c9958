# Vulkan stays private: no public header names it. The test support is an
# object library so that its start-up switch (the validation layer on for
# every instance of the process) is always linked in.
find_package(Vulkan REQUIRED)
target_link_libraries(platform_gpu PRIVATE Vulkan::Vulkan)

add_library(platform_gpu_testing OBJECT
  ${CMAKE_CURRENT_SOURCE_DIR}/testing/src/readback.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/testing/src/validation_watch.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/testing/src/screenshot.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/testing/src/sdl_window.cpp)
target_include_directories(platform_gpu_testing PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/testing/include
                                                PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
find_package(X11 REQUIRED)
find_package(PNG REQUIRED)
find_package(SDL2 REQUIRED)
target_link_libraries(platform_gpu_testing PUBLIC platform_gpu GTest::gtest ${CMAKE_DL_LIBS} X11::X11 PNG::PNG SDL2::SDL2)
target_compile_definitions(platform_gpu_testing PRIVATE VELMOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")

if(TARGET platform_gpu_tests)
  target_link_libraries(platform_gpu_tests PRIVATE platform_gpu_testing)
  file(GLOB _pg_test_shaders CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/shaders/*)
  if(_pg_test_shaders)
    velmor_shaders(TARGET platform_gpu_tests SHADERS ${_pg_test_shaders})
  endif()
endif()

velmor_shaders(TARGET platform_gpu SHADERS ${CMAKE_CURRENT_SOURCE_DIR}/shaders/blit_vs.vert
                                           ${CMAKE_CURRENT_SOURCE_DIR}/shaders/blit_fs.frag)

velmor_xtests(platform_gpu DEPS platform_gpu_testing)
