# The notice writer's own tests run it in a child process whose standard
# output is a closed pipe or a file; the child is this small program.
if(TARGET fendrix_hal_tests)
  add_executable(fendrix_hal_aviso_child tests/support/aviso_child.cc)
  target_link_libraries(fendrix_hal_aviso_child PRIVATE fendrix_hal)
  add_dependencies(fendrix_hal_tests fendrix_hal_aviso_child)
  target_compile_definitions(fendrix_hal_tests PRIVATE
    FENDRIX_HAL_AVISO_CHILD="$<TARGET_FILE:fendrix_hal_aviso_child>")
endif()
