# Test support: records shared by this library's tests and those of the
# libraries storing its records (header-only; the product never links it).
add_library(velmor_model_testkit INTERFACE)
target_include_directories(velmor_model_testkit INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/testkit/include)
target_link_libraries(velmor_model_testkit INTERFACE velmor_model)
if(TARGET velmor_model_tests)
  target_link_libraries(velmor_model_tests PRIVATE velmor_model_testkit)
endif()
