# The catalogue's tests and benchmark write whole catalogue files with the
# catalogue library's own test-side writer.
if(TARGET velmor_app_fendrix_tests)
  target_include_directories(velmor_app_fendrix_tests PRIVATE ${PROJECT_SOURCE_DIR}/velmor/velmor-catalog/tests/support)
endif()
if(TARGET velmor_app_fendrix_bench)
  target_include_directories(velmor_app_fendrix_bench PRIVATE ${PROJECT_SOURCE_DIR}/velmor/velmor-catalog/tests/support)
endif()
