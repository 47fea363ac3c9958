# The sphere's test checks its bright stars against ERFA's ecliptic coordinates.
if(TARGET velmor_app_fendrix_tests)
  target_link_libraries(velmor_app_fendrix_tests PRIVATE oracle::erfa)
endif()
# The GPU scene's tests draw on lavapipe with the validation layer on and use
# the 3D renderer's test kit (its fake log reader and lavapipe rig).
if(TARGET velmor_app_fendrix_tests)
  target_link_libraries(velmor_app_fendrix_tests PRIVATE platform_gpu_testing)
  target_include_directories(velmor_app_fendrix_tests PRIVATE ${PROJECT_SOURCE_DIR}/fendrix/fendrix-3d/tests)
endif()
