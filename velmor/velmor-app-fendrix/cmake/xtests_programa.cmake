# The program's own real-window and exit tests run the built program.
if(TARGET velmor_app_fendrix_xtests)
  add_dependencies(velmor_app_fendrix_xtests velmor_app_fendrix_programa)
  target_compile_definitions(velmor_app_fendrix_xtests PRIVATE VELMOR_APP_PROGRAMA="$<TARGET_FILE:velmor_app_fendrix_programa>")
endif()
