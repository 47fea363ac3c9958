# Time to the first frame of the real program (run it under xvfb-run -a): a
# benchmark with a main of its own in bench/primer_cuadro_bench.cc, which
# the benchmark glob leaves alone; it starts the built program.
if(VELMOR_BENCH)
  add_executable(velmor_app_fendrix_primer_cuadro_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/primer_cuadro_bench.cc)
  set_target_properties(velmor_app_fendrix_primer_cuadro_bench PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(velmor_app_fendrix_primer_cuadro_bench PRIVATE platform_window_testing benchmark::benchmark)
  add_dependencies(velmor_app_fendrix_primer_cuadro_bench velmor_app_fendrix_programa)
  target_compile_definitions(velmor_app_fendrix_primer_cuadro_bench
                             PRIVATE VELMOR_APP_PROGRAMA="$<TARGET_FILE:velmor_app_fendrix_programa>")
endif()
