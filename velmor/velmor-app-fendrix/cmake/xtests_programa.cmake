# The program's own real-window and exit tests run the built program.
if(TARGET velmor_app_fendrix_xtests)
  add_dependencies(velmor_app_fendrix_xtests velmor_app_fendrix_programa)
  target_compile_definitions(velmor_app_fendrix_xtests PRIVATE VELMOR_APP_PROGRAMA="$<TARGET_FILE:velmor_app_fendrix_programa>")
endif()
# The program at rest (testprog/reposo.cpp): presents, skipped frames, ticks
# and CPU time printed while nothing happens; the idle test runs it, and it
# is the idle measurement run by hand.
if(TARGET velmor_app_fendrix_xtests)
  add_executable(velmor_app_fendrix_reposo ${CMAKE_CURRENT_SOURCE_DIR}/testprog/reposo.cpp)
  set_target_properties(velmor_app_fendrix_reposo PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(velmor_app_fendrix_reposo PRIVATE velmor_app_fendrix fendrix_ui)
  add_dependencies(velmor_app_fendrix_xtests velmor_app_fendrix_reposo)
  target_compile_definitions(velmor_app_fendrix_xtests PRIVATE VELMOR_APP_REPOSO="$<TARGET_FILE:velmor_app_fendrix_reposo>")
endif()
