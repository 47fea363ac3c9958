# The demo program and the real-display tests that run it.
find_package(SDL2 REQUIRED)
add_executable(fendrix_ui_demo ${CMAKE_CURRENT_SOURCE_DIR}/xtests/demo/main.cc)
target_link_libraries(fendrix_ui_demo PRIVATE fendrix_ui)
velmor_xtests(fendrix_ui DEPS platform_window_testing platform_gpu_testing)
if(TARGET fendrix_ui_xtests)
  add_dependencies(fendrix_ui_xtests fendrix_ui_demo)
  target_compile_definitions(fendrix_ui_xtests PRIVATE FENDRIX_UI_DEMO="$<TARGET_FILE:fendrix_ui_demo>")
  # Xlib's macros (None, Status, Bool, Success) would reach the files batched
  # after these in a unity build, so they are compiled alone.
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/xtests/demo_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/xtests/puntero_xtest.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/xtests/cuadros_xtest.cpp
                              TARGET_DIRECTORY fendrix_ui_xtests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()

# The frame benchmarks open a real window (run under xvfb-run -a); one event
# loop per process, so the binary has its own main.
if(VELMOR_BENCH)
  add_executable(fendrix_ui_frame_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench_ventana/frame_bench.cc)
  target_include_directories(fendrix_ui_frame_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/xtests)
  target_link_libraries(fendrix_ui_frame_bench PRIVATE fendrix_ui benchmark::benchmark)
endif()
