# The application's window host (xtests/ventana/*.cc, which the x-test glob
# leaves alone): Velmor's views and input hooks over the real update, and
# its real-window tests.
file(GLOB _vaf_ventana CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/xtests/ventana/*.cc)
add_executable(velmor_app_fendrix_ventana ${_vaf_ventana})
set_target_properties(velmor_app_fendrix_ventana PROPERTIES UNITY_BUILD OFF)
target_link_libraries(velmor_app_fendrix_ventana PRIVATE fendrix_ui velmor_app_fendrix)
if(TARGET velmor_app_fendrix_xtests)
  add_dependencies(velmor_app_fendrix_xtests velmor_app_fendrix_ventana)
  target_compile_definitions(velmor_app_fendrix_xtests PRIVATE
                             VELMOR_APP_VENTANA="$<TARGET_FILE:velmor_app_fendrix_ventana>")
endif()
