# The device parts' tests run on lavapipe under the validation watch.
if(TARGET fendrix_hal_tests)
  target_link_libraries(fendrix_hal_tests PRIVATE platform_gpu_testing)
endif()

file(GLOB_RECURSE _fh_shaders CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shaders/*.vert
                                                ${CMAKE_CURRENT_SOURCE_DIR}/shaders/*.frag)
velmor_shaders(TARGET fendrix_hal SHADERS ${_fh_shaders})

velmor_xtests(fendrix_hal DEPS platform_gpu_testing)
if(TARGET fendrix_hal_bench)
  find_package(SDL2 REQUIRED)
  # The present benchmark opens a real window: the testing support's SDL window.
  target_sources(fendrix_hal_bench PRIVATE ${CMAKE_SOURCE_DIR}/platform/gpu/testing/src/sdl_window.cpp)
  target_include_directories(fendrix_hal_bench PRIVATE ${CMAKE_SOURCE_DIR}/platform/gpu/testing/include)
  target_link_libraries(fendrix_hal_bench PRIVATE SDL2::SDL2)
endif()
