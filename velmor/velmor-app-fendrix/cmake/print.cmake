# The print encodes its picture with libpng's simplified writer. Its tests
# decode the file with libpng's reader and check it with pngcheck, and start
# a stand-in viewer, built into a directory of its own so that it is found
# only through the PATH a test sets.
find_package(PNG REQUIRED)
target_link_libraries(velmor_app_fendrix PRIVATE PNG::PNG)
if(TARGET velmor_app_fendrix_tests)
  target_link_libraries(velmor_app_fendrix_tests PRIVATE PNG::PNG)
  add_executable(velmor_app_fendrix_visor_falso ${CMAKE_CURRENT_SOURCE_DIR}/testprog/visor_falso.cpp)
  set_target_properties(velmor_app_fendrix_visor_falso PROPERTIES OUTPUT_NAME xdg-open
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/visor_falso)
  add_dependencies(velmor_app_fendrix_tests velmor_app_fendrix_visor_falso)
  target_compile_definitions(velmor_app_fendrix_tests PRIVATE
                             VELMOR_VISOR_FALSO_DIR="${CMAKE_CURRENT_BINARY_DIR}/visor_falso")
endif()
