# The city search's tests answer from a loopback server speaking the
# geocoder's wire format; no test reaches the network.
if(TARGET velmor_app_fendrix_tests)
  target_link_libraries(velmor_app_fendrix_tests PRIVATE platform_http_testing)
endif()
# The dialog's operations compile outside the unity batches: added to a batch
# they move glifos.cpp in with other files, where GCC 12 reports a false
# maybe-uninitialized inside std::variant's move of a draw command.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/dialog/alta.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/dialog/busqueda.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/src/dialog/dialog_ops.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
