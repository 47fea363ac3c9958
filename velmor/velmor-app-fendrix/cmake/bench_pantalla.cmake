# The main screen's frame benchmark and its scripted-use run open the
# program's real window (run them under xvfb-run -a); one event loop per
# process, so each has its own main, in bench/pantalla/*.cc, which the
# benchmark glob leaves alone.
if(VELMOR_BENCH)
  add_executable(velmor_app_fendrix_pantalla_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/pantalla/cuadros.cc)
  set_target_properties(velmor_app_fendrix_pantalla_bench PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(velmor_app_fendrix_pantalla_bench PRIVATE velmor_app_fendrix fendrix_ui benchmark::benchmark)
  add_executable(velmor_app_fendrix_uso_guionado ${CMAKE_CURRENT_SOURCE_DIR}/bench/pantalla/uso.cc)
  set_target_properties(velmor_app_fendrix_uso_guionado PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(velmor_app_fendrix_uso_guionado PRIVATE velmor_app_fendrix fendrix_ui)
endif()
