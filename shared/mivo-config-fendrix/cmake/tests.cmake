# The tests fix the clocks and the power supply through mivo-config's
# test seams and reuse its private configuration home.
if(TARGET mivo_config_fendrix_tests)
  target_include_directories(mivo_config_fendrix_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../mivo-config/src
                                                         ${CMAKE_CURRENT_SOURCE_DIR}/../mivo-config/tests)
endif()
if(TARGET mivo_config_fendrix_tests)
  target_link_libraries(mivo_config_fendrix_tests PRIVATE fmt::fmt)
  target_compile_definitions(mivo_config_fendrix_tests PRIVATE THEME_SHEET_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()
